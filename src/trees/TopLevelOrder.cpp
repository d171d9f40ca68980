#include "trees/TopLevelOrder.h"

#include <algorithm>
#include <numeric>
#include <string>

#include "text/DisplayOrder.h"

namespace quillary {

bool LabelLess(std::string_view a, std::string_view b) { return CompareForDisplay(a, b) < 0; }

std::vector<std::uint32_t> TopLevelOrder(std::span<const std::string_view> labels) {
  // Each label's sort key made once: a catalogue of 100,000 records takes some two million
  // comparisons.
  std::vector<std::u32string> keys;
  keys.reserve(labels.size());
  for (const std::string_view label : labels) keys.push_back(DisplaySortKey(label));
  std::vector<std::uint32_t> order(labels.size());
  std::iota(order.begin(), order.end(), 0u);
  std::stable_sort(order.begin(), order.end(),
                   [&](std::uint32_t a, std::uint32_t b) { return keys[a] < keys[b]; });
  return order;
}

}  // namespace quillary
