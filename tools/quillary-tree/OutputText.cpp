#include "OutputText.h"

#include <cstdint>
#include <cstring>

namespace quillary::tree_tool {

void AppendJsonString(std::string& out, std::string_view text) {
  out += '"';
  for (const char c : text) {
    const auto b = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (b < 0x20) {
      static constexpr char kHex[] = "0123456789abcdef";
      out += "\\u00";
      out += kHex[b >> 4];
      out += kHex[b & 0xF];
    } else {
      out += c;  // labels are UTF-8 already
    }
  }
  out += '"';
}

namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD

// Whether no byte of `text` may start a control character (below 0x20, 0x7F, or 0xC2, the
// first byte of U+0080 to U+009F). Eight bytes at a time: it runs for every line printed.
bool IsControlFree(std::string_view text) {
  constexpr std::uint64_t kOnes = 0x0101010101010101ull, kHighs = 0x8080808080808080ull;
  auto hasZero = [](std::uint64_t v) { return ((v - kOnes) & ~v & kHighs) != 0; };
  auto suspect = [&](std::uint64_t w) {
    const bool below = ((w - kOnes * 0x20) & ~w & kHighs) != 0;
    return below || hasZero(w ^ (kOnes * 0x7F)) || hasZero(w ^ (kOnes * 0xC2));
  };
  std::uint64_t w = kOnes * ' ';  // a short text is padded with spaces
  if (text.size() < 8) {
    std::memcpy(&w, text.data(), text.size());
    return !suspect(w);
  }
  for (std::size_t i = 0; i + 8 <= text.size(); i += 8) {
    std::memcpy(&w, text.data() + i, 8);
    if (suspect(w)) return false;
  }
  // The last eight bytes, overlapping what was looked at already.
  std::memcpy(&w, text.data() + text.size() - 8, 8);
  return !suspect(w);
}

}  // namespace

void AppendTextLabel(std::string& out, std::string_view text) {
  if (IsControlFree(text)) {  // nearly every label
    out += text;
    return;
  }
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto b = static_cast<unsigned char>(text[i]);
    if (b < 0x20 || b == 0x7F) {
      out += kReplacement;
    } else if (b == 0xC2 && i + 1 < text.size() &&
               static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
               static_cast<unsigned char>(text[i + 1]) <= 0x9F) {
      out += kReplacement;  // U+0080 to U+009F
      ++i;
    } else {
      out += text[i];
    }
  }
}

}  // namespace quillary::tree_tool
