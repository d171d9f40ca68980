#include "platform/wine/WineRegistryFile.h"

#include <algorithm>
#include <cstdio>

#include "text/Utf8.h"

namespace quillary::wine {
namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The white space of C's isspace, which is what the server skips.
bool IsSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

std::size_t SkipSpace(std::string_view s, std::size_t i) {
  while (i < s.size() && IsSpace(s[i])) ++i;
  return i;
}

// Key and value names match without regard to the case of their letters. Our names are ASCII;
// other characters are compared as they stand.
std::string FoldAscii(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

void AppendUtf16(std::u16string& out, char32_t cp) {
  if (cp >= 0x10000) {
    cp -= 0x10000;
    out += static_cast<char16_t>(0xD800 + (cp >> 10));
    out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
  } else {
    out += static_cast<char16_t>(cp);
  }
}

// Decodes one raw UTF-8 character at `text[i]` (newer Wine reads them unescaped); a byte that
// does not start valid UTF-8 is taken as Latin-1.
char32_t DecodeRaw(std::string_view text, std::size_t& i) {
  std::size_t length = 1;
  const auto cp = DecodeUtf8(text.substr(i), length);
  const char32_t result = cp ? *cp : static_cast<unsigned char>(text[i]);
  i += length;
  return result;
}

// C's strtoul in base 16 at `s[i]`, as the server reads dword data and hex(N) types: white
// space, a sign, an optional 0x, then digits; a number too large gives the largest value.
// Sets `i` past what was read (left alone when there are no digits).
std::uint64_t ReadHexNumber(std::string_view s, std::size_t& i) {
  std::size_t p = SkipSpace(s, i);
  bool negative = false;
  if (p < s.size() && (s[p] == '+' || s[p] == '-')) negative = s[p++] == '-';
  if (p + 2 < s.size() && s[p] == '0' && (s[p + 1] == 'x' || s[p + 1] == 'X') &&
      HexDigit(s[p + 2]) >= 0)
    p += 2;
  if (p >= s.size() || HexDigit(s[p]) < 0) return 0;
  std::uint64_t value = 0;
  bool overflow = false;
  for (; p < s.size() && HexDigit(s[p]) >= 0; ++p) {
    if (value >> 60) overflow = true;
    value = value * 16 + static_cast<std::uint64_t>(HexDigit(s[p]));
  }
  i = p;
  if (overflow) return ~std::uint64_t{0};
  return negative ? ~value + 1 : value;
}

std::u16string Utf16FromBytes(std::string_view bytes) {
  std::u16string units;
  for (std::size_t i = 0; i + 1 < bytes.size(); i += 2)
    units += static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                   (static_cast<unsigned char>(bytes[i + 1]) << 8));
  return units;
}

// Fills in the value's text from its string content (UTF-16, possibly without terminator).
void SetText(RegistryValue& value, std::u16string_view units) {
  value.isText = true;
  const auto content = units.substr(0, units.find(u'\0'));
  value.text = Utf16ToUtf8(content);
  // A reader of the 8-bit form gets one byte per character and the terminator.
  value.dataSize = content.size() + 1;
}

void SetBytes(RegistryValue& value, std::string_view bytes) {
  value.isText = false;
  value.text = std::string(bytes.substr(0, bytes.find('\0')));
  value.dataSize = bytes.size();
}

// A FILETIME (100 ns since 1601) for a Unix time.
std::uint64_t FileTime(std::int64_t unixTime) {
  return static_cast<std::uint64_t>(unixTime + 11644473600LL) * 10000000ULL;
}

// A key path with its empty elements dropped, folded: two blocks with the same such path are
// one key for Wine, or (when one of them has empty elements) possibly one key.
std::pair<std::string, bool> NormalisedPath(std::string_view path) {
  std::string out;
  bool hadEmpty = false;
  std::size_t start = 0;
  for (;;) {
    const auto end = path.find('\\', start);
    const auto element = path.substr(start, end == std::string_view::npos ? end : end - start);
    if (element.empty()) {
      hadEmpty = true;
    } else {
      if (!out.empty()) out += '\\';
      out += FoldAscii(element);
    }
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  if (path.empty()) hadEmpty = false;  // the root itself
  return {out, hadEmpty};
}

}  // namespace

std::optional<std::pair<std::u16string, std::size_t>> ParseEscaped(std::string_view text,
                                                                   std::size_t i, char end) {
  std::u16string out;
  while (i < text.size()) {
    const char c = text[i];
    if (c == end) return std::make_pair(std::move(out), i + 1);
    if (c != '\\') {
      AppendUtf16(out, DecodeRaw(text, i));
      continue;
    }
    if (++i >= text.size()) return std::nullopt;
    const char e = text[i++];
    switch (e) {
      case 'a':
        out += u'\a';
        break;
      case 'b':
        out += u'\b';
        break;
      case 'e':
        out += u'\x1b';
        break;
      case 'f':
        out += u'\f';
        break;
      case 'n':
        out += u'\n';
        break;
      case 'r':
        out += u'\r';
        break;
      case 't':
        out += u'\t';
        break;
      case 'v':
        out += u'\v';
        break;
      case 'x': {
        char16_t unit = 0;
        int digits = 0;
        while (digits < 4 && i < text.size() && HexDigit(text[i]) >= 0) {
          unit = static_cast<char16_t>(unit * 16 + HexDigit(text[i++]));
          ++digits;
        }
        out += digits ? unit : u'x';
        break;
      }
      default:
        if (e >= '0' && e <= '7') {
          char16_t unit = static_cast<char16_t>(e - '0');
          for (int digits = 1; digits < 3 && i < text.size() && text[i] >= '0' && text[i] <= '7';
               ++digits)
            unit = static_cast<char16_t>(unit * 8 + (text[i++] - '0'));
          out += unit;
        } else {
          out += static_cast<char16_t>(static_cast<unsigned char>(e));  // \\ \" \[ \] and others
        }
    }
  }
  return std::nullopt;
}

std::string Utf16ToUtf8(std::u16string_view units) {
  std::string out;
  for (std::size_t i = 0; i < units.size(); ++i) {
    char32_t cp = units[i];
    if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 &&
        units[i + 1] <= 0xDFFF) {
      cp = 0x10000 + ((cp - 0xD800) << 10) + (units[++i] - 0xDC00);
    } else if (cp >= 0xD800 && cp <= 0xDFFF) {
      cp = 0xFFFD;
    }
    AppendCodePointAsUtf8(out, cp);
  }
  return out;
}

std::string Escape(std::string_view text) {
  std::u16string units;
  for (std::size_t i = 0; i < text.size();) AppendUtf16(units, DecodeRaw(text, i));
  std::string out;
  for (const char16_t u : units) {
    if (u == '\\' || u == '"') {
      out += '\\';
      out += static_cast<char>(u);
    } else if (u >= 0x20 && u < 0x7F) {
      out += static_cast<char>(u);
    } else {
      char buffer[8];
      std::snprintf(buffer, sizeof buffer, "\\x%04x", static_cast<unsigned>(u));
      out += buffer;
    }
  }
  return out;
}

// One pass over the lines, in the server's order, with its rules for each kind of line.
class RegistryFile::Parser {
 public:
  explicit Parser(RegistryFile& file) : file_(file) {}

  void Run() {
    for (std::size_t i = 1; i < file_.lines_.size(); ++i) {
      const std::string_view line = file_.LineText(i);
      const std::size_t p = SkipSpace(line, 0);
      if (p == line.size()) continue;
      switch (line[p]) {
        case '[':
          KeyLine(i, line, p + 1);
          break;
        case '@':
        case '"':
          if (current_) i = ValueLines(i, line, p);
          break;
        case '#':
          if (current_) {
            OptionLine(i, line.substr(p));
          } else if (!GlobalOption(line.substr(p))) {
            // The server stops reading here and never saves the file again: leave it be.
            file_.writable_ = false;
            return;
          }
          break;
        default:
          break;  // comments, and lines the server passes over
      }
    }
  }

 private:
  void KeyLine(std::size_t i, std::string_view line, std::size_t from) {
    current_.reset();
    const auto name = ParseEscaped(line, from, ']');
    if (!name) return;  // a damaged key line: its values belong to no key
    const std::string path = Utf16ToUtf8(name->first);
    const auto [normalised, doubtful] = NormalisedPath(path);
    const auto [at, added] = file_.keyIndex_.try_emplace(normalised, file_.keys_.size());
    if (added) file_.keys_.push_back({path, {}, {}, false});
    RegistryKeyEntry& key = file_.keys_[at->second];
    key.doubtful = key.doubtful || doubtful;
    key.blocks.push_back(file_.blocks_.size());
    file_.blocks_.push_back({i, std::nullopt, i});
    current_ = at->second;
    optionsFollowKey_ = true;
  }

  void OptionLine(std::size_t i, std::string_view option) {
    Block& block = file_.blocks_.back();
    if (option.starts_with("#time=") && !block.timeLine) block.timeLine = i;
    if (optionsFollowKey_) block.lastOptionLine = i;
  }

  bool GlobalOption(std::string_view option) {
    if (!option.starts_with("#arch=")) return true;
    const auto arch = option.substr(6);
    Architecture type;
    if (arch == "win32") {
      type = Architecture::kWin32;
    } else if (arch == "win64") {
      type = Architecture::kWin64;
    } else {
      return false;
    }
    if (archSeen_ && type != file_.architecture_) return false;
    file_.architecture_ = type;
    archSeen_ = true;
    return true;
  }

  // A value line at `i` (and the lines its hex data continues on). Returns its last line.
  std::size_t ValueLines(std::size_t i, std::string_view line, std::size_t p) {
    optionsFollowKey_ = false;
    RegistryValue value;
    value.firstLine = value.lastLine = i;
    value.block = file_.blocks_.size() - 1;
    std::size_t at = p + 1;
    if (line[p] == '"') {
      const auto name = ParseEscaped(line, p + 1, '"');
      if (!name) return i;  // the server passes over a line whose name it cannot read
      value.name = Utf16ToUtf8(name->first);
      at = name->second;
    }
    at = SkipSpace(line, at);
    if (at >= line.size() || line[at] != '=') return i;
    at = SkipSpace(line, at + 1);
    // From here on the server has made the value: data it cannot read leaves it empty.
    ReadData(value, line.substr(at));
    const std::size_t last = value.lastLine;
    Store(std::move(value));
    return last;
  }

  void ReadData(RegistryValue& value, std::string_view data) {
    auto stringAfter = [&](std::size_t tag) {
      const auto parsed = ParseEscaped(data, tag, '"');
      if (parsed) SetText(value, parsed->first);
    };
    if (data.starts_with("\"")) return stringAfter(1);
    if (data.starts_with("str:\"")) return stringAfter(5);
    if (data.starts_with("str(2):\"") || data.starts_with("str(7):\"")) return stringAfter(8);
    if (data.starts_with("dword:")) {
      std::size_t i = 6;
      const auto number = static_cast<std::uint32_t>(ReadHexNumber(data, i));
      std::string bytes;
      for (int k = 0; k < 4; ++k) bytes += static_cast<char>((number >> (8 * k)) & 0xFF);
      return SetBytes(value, bytes);
    }
    std::uint64_t type = 3;  // REG_BINARY
    std::size_t i = 0;
    if (data.starts_with("hex:")) {
      i = 4;
    } else if (data.starts_with("hex(")) {
      i = 4;
      type = ReadHexNumber(data, i);
      if (data.substr(i, 2) != "):") return;
      i += 2;
    } else {
      return;
    }
    std::string bytes;
    if (!ReadHex(value, data.substr(i), bytes)) return;
    if (type == 1 || type == 2 || type == 7) {
      SetText(value, Utf16FromBytes(bytes));
    } else {
      SetBytes(value, bytes);
    }
  }

  // Hex bytes "01,02,...", continued on the next line after a trailing backslash. False when
  // the data is damaged; the lines taken so far are the value's all the same.
  bool ReadHex(RegistryValue& value, std::string_view data, std::string& bytes) {
    for (;;) {
      std::size_t p = 0;
      while (p < data.size() && HexDigit(data[p]) >= 0) {
        std::size_t end = p;
        // The server keeps the number in 32 bits before it checks that it is a byte.
        const auto byte = static_cast<std::uint32_t>(ReadHexNumber(data, end));
        if (byte > 0xFF) return false;
        bytes += static_cast<char>(byte);
        p = SkipSpace(data, end);
        if (p < data.size() && data[p] == ',') ++p;
        p = SkipSpace(data, p);
      }
      p = SkipSpace(data, p);
      if (p == data.size()) return true;
      if (data[p] != '\\' || value.lastLine + 1 >= file_.lines_.size()) return false;
      const std::string_view next = file_.LineText(++value.lastLine);
      data = next.substr(SkipSpace(next, 0));
    }
  }

  void Store(RegistryValue value) {
    RegistryKeyEntry& key = file_.keys_[*current_];
    const auto [at, added] = valueIndex_.try_emplace(
        std::to_string(*current_) + '\0' + FoldAscii(value.name), key.values.size());
    if (added) {
      key.values.push_back(std::move(value));
    } else {
      // The later line wins, but the name keeps the spelling it was made with.
      value.name = key.values[at->second].name;
      key.values[at->second] = std::move(value);
    }
  }

  RegistryFile& file_;
  std::optional<std::size_t> current_;  // the key of the block being read
  std::unordered_map<std::string, std::size_t> valueIndex_;
  bool optionsFollowKey_ = false;
  bool archSeen_ = false;
};

std::optional<RegistryFile> RegistryFile::Parse(std::string text) {
  RegistryFile file;
  file.text_ = std::move(text);
  const std::string& t = file.text_;
  file.writable_ = t.find('\0') == std::string::npos;
  for (std::size_t offset = 0; offset < t.size();) {
    const std::size_t newline = t.find('\n', offset);
    const std::size_t end = newline == std::string::npos ? t.size() : newline;
    Line line{offset, end - offset, newline == std::string::npos ? 0u : 1u};
    // The server strips "\r" only before "\n", and reads a line up to a zero byte.
    if (line.endLength && line.length && t[end - 1] == '\r') --line.length, ++line.endLength;
    const auto zero = std::string_view(t.data() + offset, line.length).find('\0');
    file.lines_.push_back(line);
    if (zero != std::string_view::npos) file.lines_.back().length = zero;
    offset = end + (newline == std::string::npos ? 0 : 1);
  }
  if (file.lines_.empty() || file.LineText(0) != kRegistryHeader) return std::nullopt;
  Parser(file).Run();
  return file;
}

const RegistryKeyEntry* RegistryFile::FindKey(std::string_view path) const {
  const auto [normalised, doubtful] = NormalisedPath(path);
  if (doubtful) return nullptr;
  const auto found = keyIndex_.find(normalised);
  return found == keyIndex_.end() ? nullptr : &keys_[found->second];
}

bool RegistryFile::MayHoldKey(std::string_view text, std::string_view path) {
  std::string_view longest;
  while (!path.empty()) {
    const auto end = path.find('\\');
    const std::string_view name = path.substr(0, end);
    if (name.size() > longest.size()) longest = name;
    if (end == std::string_view::npos) break;
    path.remove_prefix(end + 1);
  }
  for (const char c : longest) {
    const auto b = static_cast<unsigned char>(c);
    // Escaped in the file, or not plain ASCII: it may stand there in another form.
    if (b < 0x20 || b >= 0x7F || c == '\\' || c == '"' || c == '[' || c == ']') return true;
  }
  if (longest.empty()) return true;
  const auto fold = [](char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  };
  const auto found = std::search(text.begin(), text.end(), longest.begin(), longest.end(),
                                 [&](char a, char b) { return fold(a) == fold(b); });
  return found != text.end();
}

std::vector<std::string> RegistryFile::KeysBelow(std::string_view path,
                                                 std::string_view where) const {
  const auto [normalised, doubtful] = NormalisedPath(where);
  std::vector<std::string> found;
  if (doubtful) return found;
  const std::string start = normalised + '\\';
  const auto depth = static_cast<std::size_t>(std::count(start.begin(), start.end(), '\\'));
  std::unordered_map<std::string, bool> seen;  // by folded path
  for (const auto& [folded, index] : keyIndex_) {
    if (!folded.starts_with(start)) continue;
    // The names as the file spells them, past the depth of `where`; every shorter path too.
    std::vector<std::string_view> names;
    std::string_view rest = keys_[index].path;
    while (!rest.empty()) {
      const auto end = rest.find('\\');
      if (end != 0) names.push_back(rest.substr(0, end));
      if (end == std::string_view::npos) break;
      rest.remove_prefix(end + 1);
    }
    std::string spelled(path);
    for (std::size_t n = depth; n < names.size(); ++n) {
      spelled += '\\';
      spelled += names[n];
      if (seen.try_emplace(FoldAscii(spelled), true).second) found.push_back(spelled);
    }
  }
  return found;
}

std::vector<std::string> RegistryFile::KeysBelowFor32BitProgram(std::string_view path) const {
  constexpr std::string_view kSoftware = "software\\";
  if (architecture_ == Architecture::kWin64 && path.size() > kSoftware.size() &&
      FoldAscii(path.substr(0, kSoftware.size())) == kSoftware) {
    auto found =
        KeysBelow(path, "Software\\Wow6432Node\\" + std::string(path.substr(kSoftware.size())));
    if (!found.empty()) return found;
  }
  return KeysBelow(path);
}

std::optional<KeyMatch> RegistryFile::FindKeyFor32BitProgram(std::string_view path) const {
  constexpr std::string_view kSoftware = "software\\";
  if (architecture_ == Architecture::kWin64 && path.size() > kSoftware.size() &&
      FoldAscii(path.substr(0, kSoftware.size())) == kSoftware) {
    const std::string redirected =
        "Software\\Wow6432Node\\" + std::string(path.substr(kSoftware.size()));
    if (const auto* key = FindKey(redirected)) return KeyMatch{key, View::k32Bit};
  }
  if (const auto* key = FindKey(path))
    return KeyMatch{key, architecture_ == Architecture::kWin64 ? View::k64Bit : View::kOnly};
  return std::nullopt;
}

const RegistryValue* RegistryFile::FindValue(const RegistryKeyEntry& key, std::string_view name) {
  const std::string folded = FoldAscii(name);
  for (const auto& v : key.values)
    if (FoldAscii(v.name) == folded) return &v;
  return nullptr;
}

std::optional<std::string> RegistryFile::WithStringValue(const RegistryKeyEntry& key,
                                                         std::string_view name,
                                                         std::string_view value,
                                                         std::int64_t unixTime) const {
  if (!writable_ || key.doubtful || key.blocks.empty()) return std::nullopt;
  const std::string_view fileEol = lines_[0].endLength == 2 ? "\r\n" : "\n";
  const std::string content =
      (name.empty() ? std::string("@") : '"' + Escape(name) + '"') + "=\"" + Escape(value) + "\"";

  struct Edit {
    std::size_t offset, length;
    std::string replacement;
  };
  std::vector<Edit> edits;
  const RegistryValue* existing = FindValue(key, name);
  const Block& block = blocks_[existing ? existing->block : key.blocks.back()];
  {
    // The key line's seconds, as the server reads them (" %u" after the closing bracket).
    const std::string_view line = LineText(block.keyLine);
    const std::size_t open = SkipSpace(line, 0) + 1;
    const auto close = ParseEscaped(line, open, ']');
    std::size_t at = SkipSpace(line, close ? close->second : line.size());
    std::size_t digits = at;
    while (digits < line.size() && line[digits] >= '0' && line[digits] <= '9') ++digits;
    if (digits > at)
      edits.push_back({lines_[block.keyLine].offset + at, digits - at, std::to_string(unixTime)});
  }
  if (block.timeLine) {
    const std::string_view line = LineText(*block.timeLine);
    const std::size_t at = line.find("#time=") + 6;
    std::size_t digits = at;
    while (digits < line.size() && HexDigit(line[digits]) >= 0) ++digits;
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%llx",
                  static_cast<unsigned long long>(FileTime(unixTime)));
    edits.push_back({lines_[*block.timeLine].offset + at, digits - at, buffer});
  }

  // Pushed last: an insertion at the end of a time line comes after the line's new digits.
  if (existing) {
    // The lines Wine reads for the value become one line, indented as the first was.
    const Line& first = lines_[existing->firstLine];
    const Line& last = lines_[existing->lastLine];
    const std::string_view indent =
        LineText(existing->firstLine).substr(0, SkipSpace(LineText(existing->firstLine), 0));
    const std::size_t end = last.offset + last.length;
    edits.push_back({first.offset, end - first.offset, std::string(indent) + content});
  } else {
    const Line& after = lines_[block.lastOptionLine];
    const std::size_t end = after.offset + after.length + after.endLength;
    std::string insertion =
        content + std::string(after.endLength
                                  ? text_.substr(after.offset + after.length, after.endLength)
                                  : std::string(fileEol));
    if (after.endLength == 0) {
      // The last line of the file: give it a line end first ("\r" already there makes "\r\n").
      const bool endsInCr = end > 0 && text_[end - 1] == '\r';
      insertion = (endsInCr ? std::string("\n") : std::string(fileEol)) + content;
    }
    edits.push_back({end, 0, insertion});
  }
  std::stable_sort(edits.begin(), edits.end(),
                   [](const Edit& a, const Edit& b) { return a.offset < b.offset; });
  std::string out;
  out.reserve(text_.size() + content.size() + 32);
  std::size_t copied = 0;
  for (const auto& e : edits) {
    out.append(text_, copied, e.offset - copied);
    out += e.replacement;
    copied = e.offset + e.length;
  }
  out.append(text_, copied, std::string::npos);
  return out;
}

}  // namespace quillary::wine
