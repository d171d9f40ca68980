#include "trees/TopLevelOrder.h"

#include <algorithm>
#include <string>

#include "text/DisplayOrder.h"
#include "trees/ItemRules.h"

namespace quillary {

bool LabelLess(std::string_view a, std::string_view b) { return CompareForDisplay(a, b) < 0; }

std::vector<const CreatureRecord*> TopLevelOrder(const CreatureRecord* first, bool showFileNames) {
  // Each label's sort key made once: a catalogue of 100,000 records takes some two million
  // comparisons.
  struct Entry {
    std::u32string key;
    const CreatureRecord* record;
  };
  std::vector<Entry> entries;
  std::string label;
  for (const CreatureRecord* r = first; r; r = r->pNext) {
    ComposeCreatureLabel(label, *r, showFileNames);
    entries.push_back({DisplaySortKey(label), r});
  }
  std::stable_sort(entries.begin(), entries.end(),
                   [](const Entry& a, const Entry& b) { return a.key < b.key; });
  std::vector<const CreatureRecord*> order;
  order.reserve(entries.size());
  for (const auto& e : entries) order.push_back(e.record);
  return order;
}

}  // namespace quillary
