#include "OutputText.h"

#include <cstdint>
#include <cstring>

namespace quillary::tree_tool {
namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD

// Tests of eight bytes at a time, for the checks that run on every label printed.
constexpr std::uint64_t kOnes = 0x0101010101010101ull, kHighs = 0x8080808080808080ull;
constexpr bool HasZeroByte(std::uint64_t w) { return ((w - kOnes) & ~w & kHighs) != 0; }
constexpr bool HasByte(std::uint64_t w, unsigned char b) { return HasZeroByte(w ^ (kOnes * b)); }
constexpr bool HasByteBelow(std::uint64_t w, unsigned char b) {
  return ((w - kOnes * b) & ~w & kHighs) != 0;
}

// Whether `suspect` holds for no eight bytes of `text` (a short text padded with spaces). It
// may hold falsely (a byte above 0x80 can look like one below a bound): the caller then looks
// byte by byte.
template <typename Suspect>
bool NoWordIsSuspect(std::string_view text, Suspect suspect) {
  std::uint64_t w = kOnes * ' ';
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

// No byte of `text` is one that JSON escapes: '"', '\\' or a control character.
bool IsJsonAsIs(std::string_view text) {
  return NoWordIsSuspect(text, [](std::uint64_t w) {
    return HasByteBelow(w, 0x20) || HasByte(w, '"') || HasByte(w, '\\');
  });
}

// No byte of `text` may start a control character (below 0x20, 0x7F, or 0xC2, the first byte
// of U+0080 to U+009F).
bool IsTextAsIs(std::string_view text) {
  return NoWordIsSuspect(text, [](std::uint64_t w) {
    return HasByteBelow(w, 0x20) || HasByte(w, 0x7F) || HasByte(w, 0xC2);
  });
}

void AppendJsonString(std::string& out, std::string_view text) {
  out += '"';
  if (IsJsonAsIs(text)) {  // nearly every label
    out += text;
    out += '"';
    return;
  }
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

void AppendTextLabel(std::string& out, std::string_view text) {
  if (IsTextAsIs(text)) {  // nearly every label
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
