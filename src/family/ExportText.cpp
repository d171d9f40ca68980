/*
 * Rebuilds a text sequence by sequence, copying valid printable ones byte for byte.
 */
#include "family/ExportText.h"

#include "text/Utf8.h"

namespace quillary {

std::string CleanExportText(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  while (!utf8.empty()) {
    std::size_t length = 1;
    const auto code = DecodeUtf8(utf8, length);
    // A newline is replaced too, so callers split lines first.
    if (!code || *code < 0x20 || (*code >= 0x7F && *code < 0xA0))
      out += "\xEF\xBF\xBD";
    else
      out += utf8.substr(0, length);
    utf8.remove_prefix(length);
  }
  return out;
}

}  // namespace quillary
