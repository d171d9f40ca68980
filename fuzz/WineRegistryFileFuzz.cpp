// libFuzzer target for system.reg: any bytes parse or are refused; a write that is made must
// read back, leave every other key and value reading as before, and change no line but the
// value's and the key's time lines.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "platform/wine/WineRegistryFile.h"

namespace {

using quillary::wine::RegistryFile;
using quillary::wine::RegistryValue;

#define Check(condition) \
  ((condition) ? (void)0 : (std::fprintf(stderr, "failed: %s\n", #condition), std::abort()))

bool SameValue(const RegistryValue& a, const RegistryValue& b) {
  return a.isText == b.isText && a.text == b.text && a.dataSize == b.dataSize;
}

std::vector<std::string_view> Lines(std::string_view text) {
  std::vector<std::string_view> lines;
  for (std::size_t at = 0;;) {
    const auto end = text.find('\n', at);
    lines.push_back(text.substr(at, end == std::string_view::npos ? end : end - at));
    if (end == std::string_view::npos) break;
    at = end + 1;
  }
  return lines;
}

std::string_view Trimmed(std::string_view line) {
  // The white space the server skips before a line.
  while (!line.empty() &&
         std::string_view(" \t\n\v\f\r").find(line.front()) != std::string_view::npos)
    line.remove_prefix(1);
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  return line;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const auto file = RegistryFile::Parse(text);
  if (!file || file->keys().empty()) return 0;
  const auto& key = file->keys()[size % file->keys().size()];
  const std::string name = "Eggstra", value = "x01xxx";
  const auto edited = file->WithStringValue(key, name, value, 1800000000);
  if (!edited) return 0;

  const auto reread = RegistryFile::Parse(*edited);
  Check(reread.has_value());
  Check(reread->keys().size() == file->keys().size());
  // Keys stand in the order they first appear, which a write does not change.
  const std::size_t index = static_cast<std::size_t>(&key - file->keys().data());
  const auto* target = &reread->keys()[index];
  Check(target->path == key.path);
  const auto* written = RegistryFile::FindValue(*target, name);
  Check(written && written->isText && written->text == value);
  for (std::size_t k = 0; k < file->keys().size(); ++k) {
    const auto& before = file->keys()[k];
    const auto* after = &reread->keys()[k];
    Check(after->path == before.path);
    for (const auto& v : before.values) {
      if (after == target && RegistryFile::FindValue(*after, v.name) == written) continue;
      const auto* now = RegistryFile::FindValue(*after, v.name);
      Check(now && SameValue(v, *now));
    }
  }

  // Line by line: the value's old lines gave way to one new line, and only key lines and
  // #time lines may differ besides.
  const auto* old = RegistryFile::FindValue(key, name);
  const auto a = Lines(text), b = Lines(*edited);
  const std::string line = "\"" + name + "\"=\"" + value + "\"";
  bool valueSeen = false;
  int timeEdits = 0;
  std::size_t i = 0, j = 0;
  while (i < a.size() || j < b.size()) {
    if (i < a.size() && j < b.size() && a[i] == b[j]) {
      ++i, ++j;
    } else if (j < b.size() && !valueSeen && Trimmed(b[j]) == line) {
      valueSeen = true;
      ++j;
      if (old && i == old->firstLine) i = old->lastLine + 1;
    } else if (i < a.size() && j < b.size() &&
               (Trimmed(a[i]).starts_with("[") || Trimmed(a[i]).starts_with("#time=")) &&
               Trimmed(a[i]).substr(0, 1) == Trimmed(b[j]).substr(0, 1) && ++timeEdits <= 2) {
      ++i, ++j;
    } else {
      Check(false);
    }
  }
  // A value already as written leaves its line as it was.
  for (const auto l : b) valueSeen = valueSeen || Trimmed(l) == line;
  Check(valueSeen);
  return 0;
}
