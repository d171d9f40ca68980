#include "family/PopulationGraph.h"

#include <algorithm>
#include <deque>
#include <map>
#include <unordered_map>

#include "text/CaseFold.h"
#include "text/Utf8.h"

namespace quillary {

bool IsEggGenomeIdentifier(std::string_view identifier) {
  if (identifier.size() != 4 || identifier[3] < '1' || identifier[3] > '6') return false;
  const std::string_view stem = identifier.substr(0, 3);
  return EqualsNoCase(stem, "mum") || EqualsNoCase(stem, "dad");
}

PopulationGraph::PopulationGraph(const CreatureRecord* first) {
  std::unordered_map<std::string, std::uint32_t> byIdentifier;  // folded
  for (const CreatureRecord* r = first; r; r = r->pNext) {
    std::uint32_t at = kNone;
    if (!r->pszGenomeId.empty()) {
      const auto [found, added] = byIdentifier.try_emplace(
          Folded(r->pszGenomeId), static_cast<std::uint32_t>(creatures_.size()));
      if (!added) at = found->second;
    }
    if (at == kNone) {
      at = static_cast<std::uint32_t>(creatures_.size());
      creatures_.emplace_back();
    }
    Creature& c = creatures_[at];
    c.records.push_back(r);
    // A link to the identifier finds its last holder in the list; the Grendel record, the
    // list's tail, is never linked to.
    const bool grendelRecord = !r->pNext && r->pszFilePath.empty() && r->pszName == kGrendelName &&
                               r->pszGenomeId == kGrendelGenomeId;
    if (!c.record || !grendelRecord) c.record = r;
    byRecord_.emplace_back(r, at);
  }
  std::sort(byRecord_.begin(), byRecord_.end());
  for (Creature& c : creatures_) {
    AppendWindows1252AsUtf8(c.name, c.record->pszName);
    c.identifier = c.record->pszGenomeId;
  }

  // Parents: each creature's from its record, unknown ones made as they are named.
  auto parent = [&](const std::string& identifier) -> std::uint32_t {
    if (identifier.empty() || IsEggGenomeIdentifier(identifier)) return kNone;
    const auto [found, added] =
        byIdentifier.try_emplace(Folded(identifier), static_cast<std::uint32_t>(creatures_.size()));
    if (added) creatures_.emplace_back().identifier = identifier;
    return found->second;
  };
  const std::size_t known = creatures_.size();
  for (std::size_t i = 0; i < known; ++i) {
    const CreatureRecord& r = *creatures_[i].record;
    // As in the descendant view, Grendel is nobody's child: the Grendel record names him as
    // his own parents.
    if (EqualsNoCase(r.pszGenomeId, kGrendelGenomeId)) continue;
    // Each call may add an unknown parent, so the creature is indexed afresh after it.
    const std::uint32_t mother = parent(r.pszMotherId);
    const std::uint32_t father = parent(r.pszFatherId);
    creatures_[i].mother = mother;
    creatures_[i].father = father;
  }

  // Families, one per pair, and the sexes their parents show.
  std::map<std::pair<std::uint32_t, std::uint32_t>, std::uint32_t> byPair;
  std::vector<bool> isMother(creatures_.size()), isFather(creatures_.size());
  for (std::uint32_t i = 0; i < known; ++i) {
    Creature& c = creatures_[i];
    if (c.mother == kNone && c.father == kNone) continue;
    const auto [found, added] =
        byPair.try_emplace({c.father, c.mother}, static_cast<std::uint32_t>(families_.size()));
    if (added) {
      families_.push_back({c.father, c.mother, {}});
      for (const std::uint32_t p : {c.father, c.mother})
        if (p != kNone &&
            (creatures_[p].parentOf.empty() || creatures_[p].parentOf.back() != found->second))
          creatures_[p].parentOf.push_back(found->second);
    }
    families_[found->second].children.push_back(i);
    c.childOf = found->second;
    if (c.mother != kNone) isMother[c.mother] = true;
    if (c.father != kNone) isFather[c.father] = true;
  }
  for (std::size_t i = 0; i < creatures_.size(); ++i)
    creatures_[i].sex = isMother[i] == isFather[i] ? Sex::kUnknown
                        : isFather[i]              ? Sex::kMale
                                                   : Sex::kFemale;
}

std::optional<std::uint32_t> PopulationGraph::CreatureOf(const CreatureRecord* record) const {
  const auto found = std::lower_bound(byRecord_.begin(), byRecord_.end(),
                                      std::pair<const CreatureRecord*, std::uint32_t>{record, 0});
  if (found == byRecord_.end() || found->first != record) return std::nullopt;
  return found->second;
}

std::vector<std::uint32_t> PopulationGraph::Neighbourhood(std::uint32_t creature, int up,
                                                          int down) const {
  std::vector<std::uint32_t> met{creature};
  std::vector<bool> seen(creatures_.size());
  seen[creature] = true;
  // Breadth first each way, so that a creature reached both near and far counts as near.
  auto walk = [&](int generations, auto next) {
    std::vector<bool> queued(creatures_.size());
    queued[creature] = true;
    std::deque<std::pair<std::uint32_t, int>> queue{{creature, 0}};
    while (!queue.empty()) {
      const std::uint32_t at = queue.front().first;
      const int depth = queue.front().second;
      queue.pop_front();
      if (depth == generations) continue;
      next(at, [&](std::uint32_t other) {
        if (other == kNone || queued[other]) return;
        queued[other] = true;
        if (!seen[other]) {
          seen[other] = true;
          met.push_back(other);
        }
        queue.emplace_back(other, depth + 1);
      });
    }
  };
  walk(up, [&](std::uint32_t at, auto visit) {
    visit(creatures_[at].mother);
    visit(creatures_[at].father);
  });
  // Each descendant's other parent is met with the children they share, so that full siblings
  // can be told from half siblings; their own families are not followed.
  auto meet = [&](std::uint32_t other) {
    if (other == kNone || seen[other]) return;
    seen[other] = true;
    met.push_back(other);
  };
  walk(down, [&](std::uint32_t at, auto visit) {
    for (const std::uint32_t f : creatures_[at].parentOf) {
      meet(families_[f].mother == at ? families_[f].father : families_[f].mother);
      for (const std::uint32_t child : families_[f].children) visit(child);
    }
  });
  return met;
}

}  // namespace quillary
