#pragma once

#include <string>
#include <string_view>

namespace quillary::tree_tool {

// Whether AppendJsonString writes `text` between its quotes as it is, and AppendTextLabel
// writes it as it is: true for nearly every label, and quick to tell.
bool IsJsonAsIs(std::string_view text);
bool IsTextAsIs(std::string_view text);

// `text` (UTF-8) as a JSON string, quotes included.
void AppendJsonString(std::string& out, std::string_view text);

// `text` (UTF-8) with every control character (C0, DEL and C1) replaced by U+FFFD, so that it
// stays on its line and no terminal escape reaches the screen.
void AppendTextLabel(std::string& out, std::string_view text);

}  // namespace quillary::tree_tool
