#include "trees/RecordIndexes.h"

#include <string>

#include "text/CaseFold.h"

namespace quillary {

ChildIndex::ChildIndex(const CreatureRecord* first) {
  for (const CreatureRecord* r = first; r; r = r->pNext) records_.push_back(r);
  // The children of each identifier, in list order; a record whose own identifier is "Gren"
  // stands beneath no one (the Grendel record's parents are itself).
  std::unordered_map<std::string, std::vector<std::uint32_t>> byParent;
  for (std::uint32_t i = 0; i < records_.size(); ++i) {
    const CreatureRecord& c = *records_[i];
    if (EqualsNoCase(c.pszGenomeId, kGrendelGenomeId)) continue;
    const std::string mother = Folded(c.pszMotherId);
    const std::string father = Folded(c.pszFatherId);
    byParent[mother].push_back(i);
    if (father != mother) byParent[father].push_back(i);
  }
  begins_.reserve(records_.size() + 1);
  begins_.push_back(0);
  for (const CreatureRecord* r : records_) {
    const auto found = byParent.find(Folded(r->pszGenomeId));
    if (found != byParent.end())
      children_.insert(children_.end(), found->second.begin(), found->second.end());
    begins_.push_back(static_cast<std::uint32_t>(children_.size()));
  }
}

RecordPositions::RecordPositions(const CreatureRecord* first) {
  std::size_t count = 0;  // the map made to its size at once: no growing, record by record
  for (const CreatureRecord* r = first; r; r = r->pNext) ++count;
  positions_.reserve(count);
  std::uint32_t position = 0;
  for (const CreatureRecord* r = first; r; r = r->pNext) positions_.emplace(r, position++);
}

std::optional<std::uint32_t> RecordPositions::Find(const CreatureRecord* record) const {
  const auto found = positions_.find(record);
  if (found == positions_.end()) return std::nullopt;
  return found->second;
}

}  // namespace quillary
