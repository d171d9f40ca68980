#include "trees/RecordIndexes.h"

#include <array>
#include <string>
#include <string_view>

#include "text/CaseFold.h"

namespace quillary {

ChildIndex::ChildIndex(const CreatureRecord* first) {
  for (const CreatureRecord* r = first; r; r = r->pNext) records_.push_back(r);
  // Each identifier that a record holds, folded, numbered in the order first met, through a
  // map made to its size at once (a map of lists, one grown for each identifier, was most of
  // the view's making for 100,000 records).
  std::vector<std::string> folded(records_.size());
  std::unordered_map<std::string_view, std::uint32_t> numbers;
  numbers.reserve(records_.size());
  std::vector<std::uint32_t> numberOf(records_.size());
  for (std::size_t i = 0; i < records_.size(); ++i) {
    folded[i] = Folded(records_[i]->pszGenomeId);
    numberOf[i] =
        numbers.try_emplace(folded[i], static_cast<std::uint32_t>(numbers.size())).first->second;
  }
  // The links from each number to its children, in list order: counted, then placed. A record
  // whose own identifier is "Gren" stands beneath no one (the Grendel record's parents are
  // itself).
  constexpr std::uint32_t kNobody = UINT32_MAX;
  std::vector<std::array<std::uint32_t, 2>> parents(records_.size(), {kNobody, kNobody});
  std::vector<std::uint32_t> linkBegins(numbers.size() + 1, 0);
  auto numberOfId = [&](const std::string& id) {
    const auto found = numbers.find(Folded(id));
    return found == numbers.end() ? kNobody : found->second;
  };
  for (std::size_t i = 0; i < records_.size(); ++i) {
    if (EqualsNoCase(records_[i]->pszGenomeId, kGrendelGenomeId)) continue;
    const std::uint32_t mother = numberOfId(records_[i]->pszMotherId);
    const std::uint32_t father = numberOfId(records_[i]->pszFatherId);
    parents[i] = {mother, father != mother ? father : kNobody};
    for (const std::uint32_t parent : parents[i])
      if (parent != kNobody) ++linkBegins[parent + 1];
  }
  for (std::size_t n = 1; n < linkBegins.size(); ++n) linkBegins[n] += linkBegins[n - 1];
  std::vector<std::uint32_t> links(linkBegins.back());
  {
    std::vector<std::uint32_t> next(linkBegins.begin(), linkBegins.end() - 1);
    for (std::uint32_t i = 0; i < records_.size(); ++i)
      for (const std::uint32_t parent : parents[i])
        if (parent != kNobody) links[next[parent]++] = i;
  }
  begins_.reserve(records_.size() + 1);
  begins_.push_back(0);
  for (std::size_t i = 0; i < records_.size(); ++i) {
    children_.insert(children_.end(), links.begin() + linkBegins[numberOf[i]],
                     links.begin() + linkBegins[numberOf[i] + 1]);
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
