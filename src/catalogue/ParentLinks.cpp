#include "catalogue/ParentLinks.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "text/CaseFold.h"

namespace quillary {
namespace {

// The records that share one genome identifier, by their positions in list order.
struct Group {
  std::uint32_t first = 0;  // position of the first holder
  std::uint32_t last = 0;   // position of the last holder
  CreatureRecord* lastRecord = nullptr;
};

constexpr std::uint32_t kNoGroup = UINT32_MAX;

// Genome identifiers by group. Identifiers of up to four bytes (every one a file can hold)
// pack into 32 bits with their case folded; since they never hold a zero byte, the zero
// padding keeps lengths apart. The table is open-addressed, and callers prefetch a slot well
// before they probe it: in a large catalogue the probes would otherwise wait on memory.
class IdentifierIndex {
 public:
  // A packed identifier, or kLongKey for one longer than four bytes.
  static constexpr std::uint64_t kLongKey = UINT64_MAX;
  static std::uint64_t Pack(const std::string& id) {
    if (id.size() > 4) return kLongKey;
    std::uint32_t key = 0;
    for (const char c : id) key = (key << 8) | FoldCase(static_cast<unsigned char>(c));
    return key;
  }

  // Sized for `records` distinct identifiers up to a bound, then grown with the identifiers
  // actually met: a large catalogue repeats many, and a smaller table stays in the caches.
  explicit IdentifierIndex(std::size_t records) {
    std::size_t size = 1024;
    while (size < records * 2 && size < (std::size_t{1} << 18)) size <<= 1;
    Resize(size);
  }

  void Prefetch(std::uint64_t key) const {
    if (key != kLongKey) __builtin_prefetch(&slots_[Hash(static_cast<std::uint32_t>(key))]);
  }

  // The group of the identifier `id` packed as `key`; made when there is none and `create`.
  std::uint32_t Find(std::uint64_t key, const std::string& id, bool create) {
    if (key == kLongKey) return FindLong(id, create);
    std::size_t slot = Hash(static_cast<std::uint32_t>(key));
    while (slots_[slot].group != kNoGroup) {
      if (slots_[slot].key == key) return slots_[slot].group;
      slot = (slot + 1) & mask_;
    }
    if (!create) return kNoGroup;
    slots_[slot] = {static_cast<std::uint32_t>(key), next_++};
    if (++used_ * 2 > slots_.size()) Grow();
    return next_ - 1;
  }

  std::uint32_t GroupCount() const { return next_; }

 private:
  struct Slot {
    std::uint32_t key = 0;
    std::uint32_t group = kNoGroup;
  };

  std::size_t Hash(std::uint32_t key) const {
    // The finaliser of MurmurHash3: identifiers differ in few bits, all of which must count.
    key ^= key >> 16;
    key *= 0x85EBCA6Bu;
    key ^= key >> 13;
    key *= 0xC2B2AE35u;
    key ^= key >> 16;
    return key & mask_;
  }
  void Resize(std::size_t size) {
    slots_.assign(size, Slot{});
    mask_ = size - 1;
  }
  void Grow() {
    const auto old = std::move(slots_);
    Resize(old.size() * 2);
    for (const Slot& s : old) {
      if (s.group == kNoGroup) continue;
      std::size_t slot = Hash(s.key);
      while (slots_[slot].group != kNoGroup) slot = (slot + 1) & mask_;
      slots_[slot] = s;
    }
  }
  // Longer identifiers cannot come from a file; they are kept apart, matched in full.
  std::uint32_t FindLong(const std::string& id, bool create) {
    std::string folded = Folded(id);
    const auto found = long_.find(folded);
    if (found != long_.end()) return found->second;
    if (!create) return kNoGroup;
    long_.emplace(std::move(folded), next_);
    return next_++;
  }

  std::vector<Slot> slots_;
  std::size_t mask_ = 0;
  std::size_t used_ = 0;
  std::uint32_t next_ = 0;
  std::unordered_map<std::string, std::uint32_t> long_;
};

// How far ahead of a probe its slot is prefetched.
constexpr std::uint32_t kPrefetchDistance = 32;

}  // namespace

void LinkParents(CreatureRecord* head) {
  // One walk gathers the records and their packed identifiers; only the last loop goes back to
  // the records, to set the links. In a large catalogue each pass over them costs most.
  struct Keys {
    std::uint64_t genome, mother, father;
  };
  std::vector<CreatureRecord*> records;
  std::vector<Keys> keys;
  for (CreatureRecord* r = head; r; r = r->pNext) {
    records.push_back(r);
    keys.push_back({IdentifierIndex::Pack(r->pszGenomeId), IdentifierIndex::Pack(r->pszMotherId),
                    IdentifierIndex::Pack(r->pszFatherId)});
  }
  const auto n = static_cast<std::uint32_t>(records.size());

  IdentifierIndex index(n);
  std::vector<std::uint32_t> groupOf(n);
  std::vector<Group> groups;
  for (std::uint32_t i = 0; i < n; ++i) {
    if (i + kPrefetchDistance < n) index.Prefetch(keys[i + kPrefetchDistance].genome);
    const std::uint32_t g = index.Find(keys[i].genome, records[i]->pszGenomeId, true);
    if (g == groups.size()) groups.push_back({i, i, nullptr});
    groups[g].last = i;
    groups[g].lastRecord = records[i];
    groupOf[i] = g;
  }

  // The last holder of group `g` at or before position `stop`. Only an identifier held by
  // several records, with a holder after `stop`, needs a search; the holders of every group in
  // list order are gathered the first time one does.
  std::vector<std::uint32_t> members, begins;
  auto lastAtOrBefore = [&](std::uint32_t g, std::uint32_t stop) {
    if (groups[g].last <= stop) return groups[g].lastRecord;
    if (members.empty()) {
      begins.assign(groups.size() + 1, 0);
      for (const std::uint32_t h : groupOf) ++begins[h + 1];
      for (std::size_t k = 1; k < begins.size(); ++k) begins[k] += begins[k - 1];
      members.resize(n);
      std::vector<std::uint32_t> next(begins.begin(), begins.end() - 1);
      for (std::uint32_t i = 0; i < n; ++i) members[next[groupOf[i]]++] = i;
    }
    const auto first = members.begin() + begins[g], end = members.begin() + begins[g + 1];
    return records[*std::prev(std::upper_bound(first, end, stop))];
  };

  // The parents' groups first, then the links: each loop prefetches what it needs some records
  // ahead, so that its lookups overlap instead of waiting on memory one by one.
  struct ParentGroups {
    std::uint32_t mother, father;
  };
  std::vector<ParentGroups> parents(n);
  for (std::uint32_t i = 0; i < n; ++i) {
    if (i + kPrefetchDistance < n) {
      index.Prefetch(keys[i + kPrefetchDistance].mother);
      index.Prefetch(keys[i + kPrefetchDistance].father);
    }
    parents[i] = {index.Find(keys[i].mother, records[i]->pszMotherId, false),
                  index.Find(keys[i].father, records[i]->pszFatherId, false)};
  }

  for (std::uint32_t i = 0; i < n; ++i) {
    if (i + kPrefetchDistance < n) {
      const ParentGroups& ahead = parents[i + kPrefetchDistance];
      if (ahead.mother != kNoGroup) __builtin_prefetch(&groups[ahead.mother]);
      if (ahead.father != kNoGroup) __builtin_prefetch(&groups[ahead.father]);
    }
    CreatureRecord* r = records[i];
    const auto [m, f] = parents[i];
    r->pMother = r->pFather = nullptr;
    if (m != kNoGroup && f != kNoGroup) {
      // The walk from the head stops at the first record by which both links are set; each
      // link is the last match met up to there.
      const std::uint32_t stop = std::max(groups[m].first, groups[f].first);
      r->pMother = lastAtOrBefore(m, stop);
      r->pFather = lastAtOrBefore(f, stop);
    } else if (m != kNoGroup) {
      r->pMother = groups[m].lastRecord;  // the walk ran to the end
    } else if (f != kNoGroup) {
      r->pFather = groups[f].lastRecord;
    }
  }
}

}  // namespace quillary
