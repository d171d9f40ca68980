#include "catalogue/ParentLinks.h"

#include <algorithm>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "text/CaseFold.h"

namespace quillary {

// The walk from the head for each record costs records squared; the same links come from
// knowing, for each identifier, where its holders stand in the list. A plain hash map does:
// linking 10,000 records takes a few milliseconds beside the load's 160 ms of reading files.
void LinkParents(CreatureRecord* head, std::stop_token cancel) {
  std::vector<CreatureRecord*> records;
  for (CreatureRecord* r = head; r; r = r->pNext) records.push_back(r);

  // Each identifier's holders, by position in list order: one list of positions, identifier
  // after identifier, found through a map made to its size at once (no list of its own for
  // each identifier, no growing of the map: with 100,000 records those were most of the time).
  std::vector<std::string> folded;
  folded.reserve(records.size());
  for (const CreatureRecord* r : records) folded.push_back(Folded(r->pszGenomeId));
  std::unordered_map<std::string_view, std::uint32_t> groups;  // by folded identifier
  groups.reserve(records.size());
  std::vector<std::uint32_t> groupOf(records.size()), begins;
  for (std::size_t i = 0; i < records.size(); ++i) {
    if (cancel.stop_requested()) return;
    const auto [at, added] =
        groups.try_emplace(folded[i], static_cast<std::uint32_t>(begins.size()));
    if (added) begins.push_back(0);
    groupOf[i] = at->second;
    ++begins[at->second];
  }
  std::uint32_t start = 0;
  for (std::uint32_t& begin : begins) start += std::exchange(begin, start);
  begins.push_back(start);
  std::vector<std::size_t> holders(records.size());
  {
    std::vector<std::uint32_t> next(begins.begin(), begins.end() - 1);
    for (std::size_t i = 0; i < records.size(); ++i) holders[next[groupOf[i]]++] = i;
  }
  using Holders = std::span<const std::size_t>;
  auto find = [&](const std::string& id) -> std::optional<Holders> {
    const auto found = groups.find(Folded(id));
    if (found == groups.end()) return std::nullopt;
    return Holders(holders).subspan(begins[found->second],
                                    begins[found->second + 1] - begins[found->second]);
  };
  // The last holder at or before `stop`.
  auto lastUpTo = [&](Holders at, std::size_t stop) {
    return records[*std::prev(std::upper_bound(at.begin(), at.end(), stop))];
  };

  for (CreatureRecord* r : records) {
    if (cancel.stop_requested()) return;
    const auto mothers = find(r->pszMotherId);
    const auto fathers = find(r->pszFatherId);
    r->pMother = r->pFather = nullptr;
    if (mothers && fathers) {
      // The walk stops at the first record by which both links are set; each link is the last
      // match met up to there.
      const std::size_t stop = std::max(mothers->front(), fathers->front());
      r->pMother = lastUpTo(*mothers, stop);
      r->pFather = lastUpTo(*fathers, stop);
    } else if (mothers) {
      r->pMother = records[mothers->back()];  // the walk ran to the end
    } else if (fathers) {
      r->pFather = records[fathers->back()];
    }
  }
}

}  // namespace quillary
