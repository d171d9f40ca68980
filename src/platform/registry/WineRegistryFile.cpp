/*
 * Parses the text of a Wine registry file into keys and values and produces an edited copy of that
 * text. Parse splits it into line spans first, then walks the lines, gathering values under the
 * latest key; ParseEscaped, ParseHex and ParseData decode the escaped and typed forms. Entries
 * refer to lines by index, so WithStringValue can replace exactly those lines and copy the bytes
 * around them. It returns a new text and leaves the object unchanged; the edited text has to be
 * parsed again to be queried. Escape is the writing counterpart of ParseEscaped.
 */
#include "platform/registry/WineRegistryFile.h"

#include <charconv>
#include <cstdio>

#include "text/CaseFold.h"
#include "text/Utf8.h"

namespace quillary::wine {
namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// A code point from 0x10000 up becomes a surrogate pair: 0x1F600 less 0x10000 is 0xF600, whose
// upper bits 0x3D give D83D and whose lower ten bits 0x200 give DE00.
void AppendUtf16(std::u16string& out, char32_t cp) {
  if (cp >= 0x10000) {
    cp -= 0x10000;
    out += static_cast<char16_t>(0xD800 + (cp >> 10));
    out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
  } else {
    out += static_cast<char16_t>(cp);
  }
}

// Decodes one raw UTF-8 character at `text[i]` (newer Wine writes them unescaped); a byte that
// does not start valid UTF-8 is taken as Latin-1.
char32_t DecodeRaw(std::string_view text, std::size_t& i) {
  const auto b0 = static_cast<unsigned char>(text[i]);
  std::size_t length = b0 >= 0xF0 && b0 <= 0xF4 ? 4 : b0 >= 0xE0 ? 3 : b0 >= 0xC2 ? 2 : 1;
  if (b0 >= 0xF5) length = 1;
  // The shift leaves the payload bits of the lead byte: 0x1F, 0x0F or 0x07. C3 A9 gives 3, then 3
  // << 6 | 0x29 = 0xE9.
  char32_t cp = length == 1 ? b0 : b0 & (0x7F >> length);
  for (std::size_t k = 1; k < length; ++k) {
    if (i + k >= text.size() || (static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) {
      // A broken sequence consumes just its first byte, so the bytes after it are decoded on their
      // own and no closing quote is swallowed.
      ++i;
      return b0;
    }
    cp = (cp << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
  }
  i += length;
  return cp;
}

std::string Trimmed(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return std::string(s);
}

// Hex data "01,02,..." as bytes; nothing when a pair is malformed.
std::optional<std::string> ParseHex(std::string_view data) {
  std::string bytes;
  std::size_t i = 0;
  while (i < data.size()) {
    if (data[i] == ',' || data[i] == ' ' || data[i] == '\t') {
      ++i;
      continue;
    }
    const int hi = HexDigit(data[i]);
    const int lo = i + 1 < data.size() ? HexDigit(data[i + 1]) : -1;
    if (hi < 0 || lo < 0) return std::nullopt;
    bytes += static_cast<char>(hi * 16 + lo);
    i += 2;
  }
  return bytes;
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
  // Cuts at the first zero, so of a multi-string just the first string remains. Without a zero,
  // find returns npos and substr keeps the whole. An empty string still has a dataSize of 1.
  const std::size_t end = units.find(u'\0');
  const auto content = units.substr(0, end);
  value.text = Utf16ToUtf8(content);
  // A reader of the 8-bit form gets one byte per character and the terminator.
  value.dataSize = content.size() + 1;
}

// The value described by `data` (everything after the '=' of a value line).
bool ParseData(std::string_view data, RegistryValue& value) {
  if (data.starts_with("\"")) {
    const auto parsed = ParseEscaped(data, 1, '"');
    if (!parsed) return false;
    SetText(value, parsed->first);
    return true;
  }
  const auto colon = data.find(':');
  if (colon == std::string_view::npos) return false;
  const std::string_view type = data.substr(0, colon);
  const std::string_view rest = data.substr(colon + 1);
  if (type == "str" || type == "str(2)" || type == "str(7)") {
    if (!rest.starts_with("\"")) return false;
    const auto parsed = ParseEscaped(rest, 1, '"');
    if (!parsed) return false;
    SetText(value, parsed->first);
    return true;
  }
  if (type == "dword") {
    std::uint32_t number = 0;
    const auto [end, error] = std::from_chars(rest.data(), rest.data() + rest.size(), number, 16);
    if (error != std::errc()) return false;
    std::string bytes;
    // Little-endian, as a reader gets the raw bytes: dword:00000041 gives 41 00 00 00, so text is
    // "A" while dataSize is 4.
    for (int k = 0; k < 4; ++k) bytes += static_cast<char>((number >> (8 * k)) & 0xFF);
    value.text = bytes.substr(0, bytes.find('\0'));
    value.dataSize = 4;
    return true;
  }
  if (type == "hex" || type.starts_with("hex(")) {
    const auto bytes = ParseHex(rest);
    if (!bytes) return false;
    if (type == "hex(1)" || type == "hex(2)" || type == "hex(7)") {
      SetText(value, Utf16FromBytes(*bytes));
    } else {
      value.text = bytes->substr(0, bytes->find('\0'));
      value.dataSize = bytes->size();
    }
    return true;
  }
  return false;
}

// A FILETIME (100 ns since 1601) for a Unix time.
std::uint64_t FileTime(std::int64_t unixTime) {
  // Unix time 0 gives 116444736000000000. The sum is formed while still signed, so times between
  // 1601 and 1970 come out right too.
  return static_cast<std::uint64_t>(unixTime + 11644473600LL) * 10000000ULL;
}

}  // namespace

std::optional<std::pair<std::u16string, std::size_t>> ParseEscaped(std::string_view text,
                                                                   std::size_t i, char end) {
  std::u16string out;
  while (i < text.size()) {
    const char c = text[i];
    // The end character is tested before escapes are read, and an escaped one is consumed below
    // together with its backslash, so it can't end the string.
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
        // At most four digits, and as many as follow: \xe9 followed by the letter a reads as
        // 0xE9A. With no digit at all the x stands for itself.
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
      // Joins a pair: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600, with ++i stepping over
      // the second half. An unpaired surrogate has no UTF-8 form and becomes U+FFFD.
      cp = 0x10000 + ((cp - 0xD800) << 10) + (units[++i] - 0xDC00);
    } else if (cp >= 0xD800 && cp <= 0xDFFF) {
      cp = 0xFFFD;
    }
    AppendCodePointAsUtf8(out, cp);
  }
  return out;
}

std::string Escape(std::string_view text) {
  std::string out;
  for (const char c : text) {
    const auto b = static_cast<unsigned char>(c);
    if (c == '\\' || c == '"') {
      out += '\\';
      out += c;
    } else if (b < 0x20 || b == 0x7F) {
      char buffer[8];
      // Padded to four digits because ParseEscaped takes up to four: a newline before the letter a
      // would otherwise come back as one different character.
      std::snprintf(buffer, sizeof buffer, "\\x%04x", b);
      out += buffer;
    } else {
      out += c;  // UTF-8 as it stands, which Wine reads
    }
  }
  return out;
}

std::optional<RegistryFile> RegistryFile::Parse(std::string text) {
  RegistryFile file;
  file.text_ = std::move(text);
  const std::string& t = file.text_;
  for (std::size_t offset = 0; offset < t.size();) {
    const std::size_t newline = t.find('\n', offset);
    // Spans are offsets rather than pointers, so they hold when the object is moved. length leaves
    // out the line end and endLength counts it; together they carry the loop past blank lines too.
    LineSpan span{offset, (newline == std::string::npos ? t.size() : newline) - offset, 0};
    if (newline != std::string::npos) span.endLength = 1;
    if (span.length > 0 && t[offset + span.length - 1] == '\r') --span.length, ++span.endLength;
    file.lines_.push_back(span);
    offset += span.length + span.endLength;
  }
  if (file.lines_.empty() || file.Line(0) != kRegistryHeader) return std::nullopt;

  // The key whose block the lines belong to; none before the first key or after a damaged one.
  std::optional<std::size_t> current;
  for (std::size_t i = 1; i < file.lines_.size(); ++i) {
    // Taken anew for each line from the index, since push_back on keys_ may move the entries and
    // leave an older pointer dangling.
    RegistryKeyEntry* key = current ? &file.keys_[*current] : nullptr;
    const std::string_view line = file.Line(i);
    if (line.starts_with("#arch=")) {
      file.architecture_ = line == "#arch=win64" ? Architecture::kWin64 : Architecture::kWin32;
      continue;
    }
    if (line.starts_with("[")) {
      const auto parsed = ParseEscaped(line, 1, ']');
      current.reset();
      if (!parsed) continue;  // a damaged key line: its values belong to no key
      file.keys_.push_back({Utf16ToUtf8(parsed->first), i, i, {}});
      current = file.keys_.size() - 1;
      continue;
    }
    if (!key) continue;
    // Counts as part of the block, so that a value added after lastLine lands below a #time line
    // even when the key has no values.
    if (line.starts_with("#")) {
      key->lastLine = i;
      continue;
    }
    if (!line.starts_with("\"") && !line.starts_with("@")) continue;

    RegistryValue value;
    value.firstLine = value.lastLine = i;
    std::size_t after = 1;
    if (line[0] == '"') {
      const auto name = ParseEscaped(line, 1, '"');
      if (!name) continue;
      value.name = Utf16ToUtf8(name->first);
      after = name->second;
    }
    if (after >= line.size() || line[after] != '=') continue;
    // Hex data continues on the next lines after a trailing backslash.
    std::string data(line.substr(after + 1));
    // `i` does not jump over the continuation lines. The loop meets them again, and the hex digits
    // they start with after their blanks match no line kind above.
    while (!data.empty() && data.back() == '\\' && value.lastLine + 1 < file.lines_.size()) {
      data.pop_back();
      data += Trimmed(file.Line(++value.lastLine));
    }
    if (ParseData(data, value)) {
      key->lastLine = value.lastLine;
      key->values.push_back(std::move(value));
    } else {
      // No value is recorded for data that can't be read, so its name counts as missing; the lines
      // still belong to the block, and a new value goes after them.
      key->lastLine = value.lastLine;
    }
  }
  return file;
}

const RegistryKeyEntry* RegistryFile::FindKey(std::string_view path) const {
  // Of duplicate keys the first in the file is found.
  for (const auto& key : keys_)
    if (EqualsNoCase(key.path, path)) return &key;
  return nullptr;
}

const RegistryKeyEntry* RegistryFile::FindKeyFor32BitProgram(std::string_view path) const {
  constexpr std::string_view kSoftware = "Software\\";
  if (architecture_ == Architecture::kWin64 && path.size() > kSoftware.size() &&
      EqualsNoCase(path.substr(0, kSoftware.size()), kSoftware)) {
    const std::string redirected =
        "Software\\Wow6432Node\\" + std::string(path.substr(kSoftware.size()));
    if (const auto* key = FindKey(redirected)) return key;
  }
  return FindKey(path);
}

std::string RegistryFile::WithStringValue(const RegistryKeyEntry& key, std::string_view name,
                                          std::string_view value, std::int64_t unixTime) const {
  // `key` must come from this very object, as its line numbers index lines_.
  const LineSpan& keyLine = lines_[key.line];
  const std::string_view eol(text_.data() + keyLine.offset + keyLine.length,
                             keyLine.endLength ? keyLine.endLength : 1);
  const std::string newLine = "\"" + Escape(name) + "\"=\"" + Escape(value) + "\"" +
                              std::string(keyLine.endLength ? eol : std::string_view("\n"));

  // The edits, in the order of their offsets: the key line's time, a #time line, the value.
  struct Edit {
    std::size_t offset, length;
    std::string replacement;
  };
  std::vector<Edit> edits;
  {
    const std::string_view line = Line(key.line);
    // ParseEscaped finds the true closing bracket even when the key name holds an escaped one. The
    // digits behind it are the time; a key line without them stays untouched.
    const auto close = ParseEscaped(line, 1, ']');
    std::size_t at = close ? close->second : line.size();
    while (at < line.size() && line[at] == ' ') ++at;
    std::size_t end = at;
    while (end < line.size() && line[end] >= '0' && line[end] <= '9') ++end;
    if (end > at) edits.push_back({keyLine.offset + at, end - at, std::to_string(unixTime)});
  }
  for (std::size_t i = key.line + 1; i <= key.lastLine; ++i) {
    if (Line(i).starts_with("#time=")) {
      char buffer[32];
      std::snprintf(buffer, sizeof buffer, "#time=%llx",
                    static_cast<unsigned long long>(FileTime(unixTime)));
      edits.push_back({lines_[i].offset, lines_[i].length, buffer});
      break;
    }
  }
  const RegistryValue* existing = nullptr;
  // As in QueryValue, the last duplicate counts, so the value written is the one read back.
  for (const auto& v : key.values)
    if (EqualsNoCase(v.name, name)) existing = &v;
  if (existing) {
    const LineSpan& first = lines_[existing->firstLine];
    const LineSpan& last = lines_[existing->lastLine];
    edits.push_back(
        {first.offset, last.offset + last.length + last.endLength - first.offset, newLine});
  } else {
    const LineSpan& last = lines_[key.lastLine];
    std::string insertion = newLine;
    // The last line of the file may lack its line end.
    if (last.endLength == 0) insertion = std::string(eol.size() == 2 ? "\r\n" : "\n") + newLine;
    edits.push_back({last.offset + last.length + last.endLength, 0, insertion});
  }

  std::string out;
  out.reserve(text_.size() + newLine.size() + 32);
  std::size_t copied = 0;
  for (const auto& e : edits) {
    // Each edit must start at or after the end of the one before: e.offset - copied is unsigned
    // and would wrap otherwise.
    out.append(text_, copied, e.offset - copied);
    out += e.replacement;
    copied = e.offset + e.length;
  }
  out.append(text_, copied, std::string::npos);
  return out;
}

}  // namespace quillary::wine
