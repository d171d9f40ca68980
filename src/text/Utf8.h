#pragma once

#include <string>
#include <string_view>

namespace quillary {

// Creature names are the game's Windows-1252 bytes. This appends them to `out` as UTF-8; the
// five bytes that the code page leaves undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) become the C1
// control characters of the same number, so no byte is lost.
void AppendWindows1252AsUtf8(std::string& out, std::string_view bytes);

// Paths are in the file system's encoding: UTF-8 on Linux (a byte that is not part of valid
// UTF-8 becomes U+FFFD), the ANSI code page, taken as Windows-1252, on Windows.
void AppendFileSystemTextAsUtf8(std::string& out, std::string_view bytes);

// Appends one code point as UTF-8.
void AppendCodePointAsUtf8(std::string& out, char32_t codePoint);

// The longest prefix of `text` of at most `maxBytes` bytes that does not split a UTF-8
// sequence.
std::string_view Utf8Prefix(std::string_view text, std::size_t maxBytes);

}  // namespace quillary
