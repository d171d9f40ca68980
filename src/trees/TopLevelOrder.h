#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace quillary {

// The order of top-level items: labels in alphabetical order (CompareForDisplay); ties keep
// their order.
bool LabelLess(std::string_view a, std::string_view b);

// The order of the top-level items of a view whose records have `labels`, by position in list
// order: the positions, their labels sorted (LabelLess), equal labels in list order.
std::vector<std::uint32_t> TopLevelOrder(std::span<const std::string_view> labels);

}  // namespace quillary
