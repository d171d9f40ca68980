#include "trees/TopLevelOrder.h"

#include <algorithm>
#include <string>

#include "text/DisplayOrder.h"
#include "trees/ItemRules.h"

namespace quillary {

bool LabelLess(std::string_view a, std::string_view b) { return CompareForDisplay(a, b) < 0; }

std::vector<const CreatureRecord*> TopLevelOrder(const CreatureRecord* first, bool showFileNames) {
  struct Entry {
    std::string label;
    const CreatureRecord* record;
  };
  std::vector<Entry> entries;
  for (const CreatureRecord* r = first; r; r = r->pNext) {
    Entry e{{}, r};
    ComposeCreatureLabel(e.label, *r, showFileNames);
    entries.push_back(std::move(e));
  }
  std::stable_sort(entries.begin(), entries.end(),
                   [](const Entry& a, const Entry& b) { return LabelLess(a.label, b.label); });
  std::vector<const CreatureRecord*> order;
  order.reserve(entries.size());
  for (const auto& e : entries) order.push_back(e.record);
  return order;
}

}  // namespace quillary
