#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// A Wine registry file (system.reg), read the way the wine server reads it, and edited so that
// every byte but the edited ones stays as it was.
//
// The server reads more shapes than it writes, and a hand-edited file may hold any of them:
// white space before a line and around '=', a key that appears in several blocks (in any letter
// case; the blocks are merged and, for a value that several lines set, the last line wins), a
// `#time=` line anywhere in a block, hex data continued over lines (a continuation takes the
// next line whatever it holds, a key line included). Only hex data continues; a string value is
// complete on its line.
namespace quillary::wine {

inline constexpr std::string_view kRegistryHeader = "WINE REGISTRY Version 2";

enum class Architecture { kWin32, kWin64 };

// Where a key for a 32-bit program was found: under Software\Wow6432Node of a 64-bit prefix,
// at its plain path in a 64-bit prefix, or in a 32-bit prefix (one view only).
enum class View { k32Bit, k64Bit, kOnly };

struct RegistryValue {
  std::string name;          // unescaped UTF-8 ("" for the default value @)
  bool isText = false;       // one of the string types: `text` is its content up to the terminator
  std::string text;          // UTF-8 for strings; the raw bytes up to the first zero for others
  std::size_t dataSize = 0;  // in the 8-bit form a reader receives, terminator included
  // The lines Wine read for it (continuation lines included), and the block they stand in.
  std::size_t firstLine = 0, lastLine = 0, block = 0;
};

// A key with every block that names it merged, as Wine merges them.
struct RegistryKeyEntry {
  std::string path;                   // as its first block names it, single backslashes
  std::vector<std::size_t> blocks;    // in file order
  std::vector<RegistryValue> values;  // one per name: the line Wine reads last
  // A block names this key only if Wine splits its name as we do (an empty element, as in
  // "A\\\\B" or a trailing separator, leaves that in doubt): such a key is never written.
  bool doubtful = false;
};

struct KeyMatch {
  const RegistryKeyEntry* key = nullptr;
  View view = View::kOnly;
};

// Files above this size are not registry files a player has (real ones are 1-2 MB).
inline constexpr std::size_t kMaxRegistryFileSize = 64u << 20;

class RegistryFile {
 public:
  // Nothing when the first line is not exactly the header. Linear in the size of the text.
  static std::optional<RegistryFile> Parse(std::string text);
  // False only when the text cannot hold the key `path`: the longest of its names, when it is
  // printable ASCII that the file writes as it stands, is nowhere in it, in any case. Much
  // quicker than a parse.
  static bool MayHoldKey(std::string_view text, std::string_view path);

  Architecture architecture() const { return architecture_; }
  const std::vector<RegistryKeyEntry>& keys() const { return keys_; }

  // The key `path`, without regard to case.
  const RegistryKeyEntry* FindKey(std::string_view path) const;
  // The key `path` as a 32-bit program sees it: in a 64-bit prefix under Software\Wow6432Node
  // first, then at the plain path.
  std::optional<KeyMatch> FindKeyFor32BitProgram(std::string_view path) const;
  // Every key below `path` (at any depth; a key that only a deeper key's name implies too), each
  // as `path` spelled by the caller followed by the names as the file spells them. As a 32-bit
  // program sees them: in a 64-bit prefix under Software\Wow6432Node when anything is there,
  // else at the plain path.
  std::vector<std::string> KeysBelowFor32BitProgram(std::string_view path) const;
  // The same at the plain path, or (with `where`) below `where` with `path` spelled in front.
  std::vector<std::string> KeysBelow(std::string_view path) const { return KeysBelow(path, path); }
  std::vector<std::string> KeysBelow(std::string_view path, std::string_view where) const;
  // The value `name` of `key`, without regard to case.
  static const RegistryValue* FindValue(const RegistryKeyEntry& key, std::string_view name);

  // The file's text with `name` of `key` set to the REG_SZ `value`: the line that Wine reads
  // replaced, or a line added to the key's last block after its key line and option lines; that
  // block's modification time set to `unixTime`. Every other byte is kept. Nothing when the file
  // is one whose reading by Wine is in doubt (a zero byte, a rejected #arch line, a doubtful
  // key), so that nothing is written.
  std::optional<std::string> WithStringValue(const RegistryKeyEntry& key, std::string_view name,
                                             std::string_view value, std::int64_t unixTime) const;

 private:
  struct Line {
    std::size_t offset = 0;     // into the text
    std::size_t length = 0;     // of what Wine reads: without "\n" or "\r\n", cut at a zero byte
    std::size_t endLength = 0;  // 0 (last line), 1 ("\n") or 2 ("\r\n")
  };
  struct Block {
    std::size_t keyLine = 0;
    std::optional<std::size_t> timeLine;  // the block's first #time= line
    std::size_t lastOptionLine = 0;       // the key line and the option lines right after it
  };
  class Parser;

  std::string_view LineText(std::size_t i) const {
    return {text_.data() + lines_[i].offset, lines_[i].length};
  }

  std::string text_;
  std::vector<Line> lines_;
  std::vector<Block> blocks_;
  std::vector<RegistryKeyEntry> keys_;
  std::unordered_map<std::string, std::size_t> keyIndex_;  // by folded path
  Architecture architecture_ = Architecture::kWin32;
  bool writable_ = true;
};

// Parses a quoted string's content after its opening quote, up to the unescaped `end`
// character, with the file's escapes. Returns UTF-16 code units and the index just past `end`;
// nothing when `end` never comes.
std::optional<std::pair<std::u16string, std::size_t>> ParseEscaped(std::string_view text,
                                                                   std::size_t from, char end);

// `text` (UTF-8) in the file's quoted form, without the quotes, as Wine writes it: printable
// ASCII as it stands, everything else as \x and four hex digits of UTF-16.
std::string Escape(std::string_view text);

std::string Utf16ToUtf8(std::u16string_view units);

}  // namespace quillary::wine
