#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace quillary {

// Creature names are the game's Windows-1252 bytes. This appends them to `out` as UTF-8; the
// five bytes that the code page leaves undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) become the C1
// control characters of the same number, so no byte is lost.
void AppendWindows1252AsUtf8(std::string& out, std::string_view bytes);

// The code point that the valid UTF-8 sequence at the start of `s` (not empty) encodes, and
// in `length` the sequence's length; nothing, with `length` 1, when the first byte does not
// start one (overlong forms and surrogates included). Every UTF-8 decoding of the program goes
// through here.
std::optional<char32_t> DecodeUtf8(std::string_view s, std::size_t& length);

// Appends one code point as UTF-8.
void AppendCodePointAsUtf8(std::string& out, char32_t codePoint);

// Appends `bytes` to `out`, each byte that is not part of valid UTF-8 as U+FFFD.
void AppendValidUtf8(std::string& out, std::string_view bytes);

// The longest prefix of `text` of at most `maxBytes` bytes that does not split a UTF-8
// sequence.
std::string_view Utf8Prefix(std::string_view text, std::size_t maxBytes);

}  // namespace quillary
