#include "catalogue/ParentLinks.h"

#include <algorithm>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "text/CaseFold.h"

namespace quillary {
namespace {

// An identifier has at most four bytes, so its folded bytes and its length pack into one key.
std::uint64_t IdentifierKey(const std::string& id) {
  std::uint64_t key = id.size();
  for (const char c : id) key = (key << 8) | FoldCase(static_cast<unsigned char>(c));
  // Longer texts cannot come from a file; keep them apart from every four-byte key all the same.
  if (id.size() > 4) key = ~std::hash<std::string>()(id) | (1ull << 63);
  return key;
}

struct Holder {
  std::size_t position;  // in list order
  CreatureRecord* record;
};

// The last holder at or before `limit` (holders are in list order).
CreatureRecord* LastAtOrBefore(const std::vector<Holder>& holders, std::size_t limit) {
  const auto after = std::upper_bound(
      holders.begin(), holders.end(), limit,
      [](std::size_t value, const Holder& h) { return value < h.position; });
  return after == holders.begin() ? nullptr : std::prev(after)->record;
}

}  // namespace

void LinkParents(CreatureRecord* head) {
  // Every record by identifier, in list order.
  std::unordered_map<std::uint64_t, std::vector<Holder>> byIdentifier;
  std::size_t position = 0;
  for (CreatureRecord* r = head; r; r = r->pNext)
    byIdentifier[IdentifierKey(r->pszGenomeId)].push_back({position++, r});

  auto holdersOf = [&](const std::string& id) -> const std::vector<Holder>* {
    const auto found = byIdentifier.find(IdentifierKey(id));
    return found == byIdentifier.end() ? nullptr : &found->second;
  };

  for (CreatureRecord* r = head; r; r = r->pNext) {
    const auto* mothers = holdersOf(r->pszMotherId);
    const auto* fathers = holdersOf(r->pszFatherId);
    // The walk from the head stops at the first record by which both links are set; each link
    // is the last match met up to there. Without one of them the walk runs to the end.
    std::size_t stop = position;
    if (mothers && fathers)
      stop = std::max(mothers->front().position, fathers->front().position);
    r->pMother = mothers ? LastAtOrBefore(*mothers, stop) : nullptr;
    r->pFather = fathers ? LastAtOrBefore(*fathers, stop) : nullptr;
  }
}

}  // namespace quillary
