#pragma once

#include <string>
#include <string_view>

namespace quillary {

// `utf8` with every control character (C0, DEL, C1) and every byte that starts no valid UTF-8
// sequence as U+FFFD, so that an exported text keeps to its line and its encoding.
std::string CleanExportText(std::string_view utf8);

}  // namespace quillary
