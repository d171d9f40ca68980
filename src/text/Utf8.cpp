/*
 * Converts Windows-1252 bytes and code points to UTF-8, and decodes, repairs and cuts UTF-8 text.
 * DecodeUtf8 reads one sequence and reports its length, by which AppendValidUtf8 steps through its
 * input. AppendCodePointAsUtf8 does the encoding for both the Windows-1252 conversion and the
 * replacement character.
 */
#include "text/Utf8.h"

#include <array>

namespace quillary {
namespace {

// Code points of 0x80 to 0x9F in Windows-1252; the undefined ones map to themselves.
constexpr std::array<char16_t, 32> kHighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

}  // namespace

std::optional<char32_t> DecodeUtf8(std::string_view s, std::size_t& length) {
  const auto b0 = static_cast<unsigned char>(s[0]);
  length = 1;
  if (b0 < 0x80) return b0;
  std::size_t n;
  char32_t minimum;
  // 0xC0 and 0xC1 could begin only overlong forms, so two-byte leads start at 0xC2.
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    n = 2, minimum = 0x80;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    n = 3, minimum = 0x800;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    n = 4, minimum = 0x10000;
  } else {
    return std::nullopt;
  }
  if (s.size() < n) return std::nullopt;
  // The mask keeps the lead byte's payload bits. For E2 82 AC, n is 3 and the mask 0x0F: cp goes
  // from 2 to 0x82 to 0x20AC.
  char32_t cp = b0 & (0x7F >> n);
  for (std::size_t i = 1; i < n; ++i) {
    const auto b = static_cast<unsigned char>(s[i]);
    if ((b & 0xC0) != 0x80) return std::nullopt;
    cp = (cp << 6) | (b & 0x3F);
  }
  if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return std::nullopt;
  // Set only once the whole sequence has passed, so every failure above leaves 1 and a caller
  // resumes at the very next byte.
  length = n;
  return cp;
}

void AppendCodePointAsUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

void AppendWindows1252AsUtf8(std::string& out, std::string_view bytes) {
  for (const char c : bytes) {
    const auto b = static_cast<unsigned char>(c);
    if (b < 0x80) {
      out += c;
    } else if (b < 0xA0) {
      AppendCodePointAsUtf8(out, kHighControls[b - 0x80]);
    } else {
      AppendCodePointAsUtf8(out, b);  // 0xA0 to 0xFF are Latin-1
    }
  }
}

std::string_view Utf8Prefix(std::string_view text, std::size_t maxBytes) {
  if (text.size() <= maxBytes) return text;
  // `end` indexes the first byte left out, which exists because the text is longer than the limit.
  // With bytes 61 C3 A9 and a limit of 2, text[2] is a continuation byte, so the cut moves back to
  // 1.
  std::size_t end = maxBytes;
  // Step back over continuation bytes to the start of the character that would be split.
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  return text.substr(0, end);
}

void AppendValidUtf8(std::string& out, std::string_view bytes) {
  while (!bytes.empty()) {
    std::size_t length = 1;
    if (DecodeUtf8(bytes, length)) {
      out.append(bytes.substr(0, length));
    } else {
      AppendCodePointAsUtf8(out, 0xFFFD);
    }
    bytes.remove_prefix(length);
  }
}

}  // namespace quillary
