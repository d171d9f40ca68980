#include "catalogue/ParentLinks.h"

#include <algorithm>
#include <string>
#include <unordered_map>
#include <vector>

#include "text/CaseFold.h"

namespace quillary {

// The walk from the head for each record costs records squared; the same links come from
// knowing, for each identifier, where its holders stand in the list. A plain hash map does:
// linking 10,000 records takes a few milliseconds beside the load's 160 ms of reading files.
void LinkParents(CreatureRecord* head, std::stop_token cancel) {
  std::vector<CreatureRecord*> records;
  for (CreatureRecord* r = head; r; r = r->pNext) records.push_back(r);

  // Each identifier's holders, by position in list order.
  std::unordered_map<std::string, std::vector<std::size_t>> holders;
  for (std::size_t i = 0; i < records.size(); ++i) {
    if (cancel.stop_requested()) return;
    holders[Folded(records[i]->pszGenomeId)].push_back(i);
  }
  auto find = [&](const std::string& id) -> const std::vector<std::size_t>* {
    const auto found = holders.find(Folded(id));
    return found == holders.end() ? nullptr : &found->second;
  };
  // The last holder at or before `stop`.
  auto lastUpTo = [&](const std::vector<std::size_t>& at, std::size_t stop) {
    return records[*std::prev(std::upper_bound(at.begin(), at.end(), stop))];
  };

  for (CreatureRecord* r : records) {
    if (cancel.stop_requested()) return;
    const auto* mothers = find(r->pszMotherId);
    const auto* fathers = find(r->pszFatherId);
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
