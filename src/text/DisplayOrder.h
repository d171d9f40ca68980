#pragma once

#include <string>
#include <string_view>

namespace quillary {

// The alphabetical order of names and labels (UTF-8) as Windows sorts them for a Western
// European reader:
// - letters with accents sort with their base letter (É with E, ß as "ss", Æ as "ae", Œ as
//   "oe"), and the accent decides only between texts that are otherwise the same;
// - letter case is ignored;
// - apostrophes and hyphens are passed over ("O'Neil" sorts as "ONeil", after "Olaf"), and
//   decide only between texts that are otherwise the same;
// - other punctuation, symbols and spaces sort before digits, and digits before letters.
// Negative, zero or positive, as strcmp; zero for texts that differ only in case.
int CompareForDisplay(std::string_view a, std::string_view b);

// The same order as one key per text, for sorting many texts: made once each, where
// CompareForDisplay reads both texts again at every comparison. Two texts' keys compare (as
// strings) as CompareForDisplay compares the texts.
std::u32string DisplaySortKey(std::string_view text);

}  // namespace quillary
