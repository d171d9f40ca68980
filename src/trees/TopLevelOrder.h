#pragma once

#include <string_view>
#include <vector>

#include "catalogue/CreatureRecord.h"

namespace quillary {

// The order of top-level items: labels in alphabetical order (CompareForDisplay); ties keep
// their order.
bool LabelLess(std::string_view a, std::string_view b);

// The records in the order of their top-level items after the sort of a view, their labels
// with file names when `showFileNames`.
std::vector<const CreatureRecord*> TopLevelOrder(const CreatureRecord* first, bool showFileNames);

}  // namespace quillary
