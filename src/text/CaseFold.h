#pragma once

#include <string>
#include <string_view>

namespace quillary {

// The game compares identifiers and sorts names the way the Windows ANSI functions do in a
// Western code page: letters match whatever their case, including the accented letters of
// Windows-1252. Every comparison "without regard to case" in the program goes through here.
unsigned char FoldCase(unsigned char byte);

bool EqualsNoCase(std::string_view a, std::string_view b);

// `text` with every byte folded: texts that are equal without regard to case fold alike, so
// the folded text can serve as a key.
std::string Folded(std::string_view text);

// Negative, zero or positive, as strcmp, over the folded bytes.
int CompareNoCase(std::string_view a, std::string_view b);

// True when `name` ends in `suffix`, compared without regard to case.
bool EndsWithNoCase(std::string_view name, std::string_view suffix);

}  // namespace quillary
