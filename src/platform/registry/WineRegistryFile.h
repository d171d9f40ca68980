#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// A Wine registry file (system.reg): read into keys and values, and edited so that every byte
// but the edited ones stays as it was.
namespace quillary::wine {

inline constexpr std::string_view kRegistryHeader = "WINE REGISTRY Version 2";

enum class Architecture { kWin32, kWin64 };

struct RegistryValue {
  std::string name;          // as in the file, unescaped ("" for the default value @)
  bool isText = false;       // one of the string types: `text` is its content up to the terminator
  std::string text;          // UTF-8 for strings; the raw bytes up to the first zero for others
  std::size_t dataSize = 0;  // in the 8-bit form a reader receives, terminator included
  std::size_t firstLine = 0, lastLine = 0;  // continuation lines included
};

struct RegistryKeyEntry {
  std::string path;          // unescaped, single backslashes between elements
  std::size_t line = 0;      // the key line
  std::size_t lastLine = 0;  // the last line of the key's block (values and # lines)
  std::vector<RegistryValue> values;
};

struct LineSpan {
  std::size_t offset = 0;     // into the text
  std::size_t length = 0;     // without the line end
  std::size_t endLength = 0;  // 0, 1 ("\n") or 2 ("\r\n")
};

class RegistryFile {
 public:
  // Nothing when the first line is not exactly the header.
  static std::optional<RegistryFile> Parse(std::string text);

  Architecture architecture() const { return architecture_; }
  const std::string& text() const { return text_; }

  // The key `path`, matched without regard to case, as a 32-bit program sees it: in a 64-bit
  // prefix under Software\Wow6432Node first, then at the plain path.
  const RegistryKeyEntry* FindKeyFor32BitProgram(std::string_view path) const;
  const RegistryKeyEntry* FindKey(std::string_view path) const;

  // The file's text with `name` of `key` set to the REG_SZ `value`: the value's lines replaced,
  // or a line added after the key's last line; the key's modification time set to `unixTime`.
  // Everything else is kept byte for byte.
  std::string WithStringValue(const RegistryKeyEntry& key, std::string_view name,
                              std::string_view value, std::int64_t unixTime) const;

 private:
  std::string text_;
  std::vector<LineSpan> lines_;
  std::vector<RegistryKeyEntry> keys_;
  Architecture architecture_ = Architecture::kWin32;

  std::string_view Line(std::size_t i) const {
    return {text_.data() + lines_[i].offset, lines_[i].length};
  }
};

// Parses a quoted string's content after its opening quote, up to the unescaped `end`
// character, with the file's escapes. Returns UTF-16 code units and the index just past `end`;
// nothing when `end` never comes.
std::optional<std::pair<std::u16string, std::size_t>> ParseEscaped(std::string_view text,
                                                                   std::size_t from, char end);

// `text` (UTF-8) in the file's quoted form, without the quotes.
std::string Escape(std::string_view text);

std::string Utf16ToUtf8(std::u16string_view units);

}  // namespace quillary::wine
