#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <unordered_map>
#include <vector>

#include "catalogue/CreatureRecord.h"

// Who is listed beneath whom: the indexes the views build once per rebuild.
namespace quillary {

// The catalogue's records by position in list order, with each one's children by the child
// rule: C stands beneath R when C's mother's or father's identifier is R's (without regard to
// case) and C's own identifier is not "Gren"; each child once, in list order. Built once per
// rebuild, so that finding the children of an item costs as much as there are children, not a
// search of the whole catalogue.
class ChildIndex {
 public:
  explicit ChildIndex(const CreatureRecord* first);

  std::size_t size() const { return records_.size(); }
  const CreatureRecord& Record(std::uint32_t position) const { return *records_[position]; }
  std::span<const std::uint32_t> ChildrenOf(std::uint32_t position) const {
    return {children_.data() + begins_[position], children_.data() + begins_[position + 1]};
  }

 private:
  std::vector<const CreatureRecord*> records_;
  std::vector<std::uint32_t> begins_;    // per position, where its children start
  std::vector<std::uint32_t> children_;  // positions
};

// The position of every record of a list, for the views' walks.
class RecordPositions {
 public:
  explicit RecordPositions(const CreatureRecord* first);
  // The record's position, or nothing when it is not in the list.
  std::optional<std::uint32_t> Find(const CreatureRecord* record) const;

 private:
  std::unordered_map<const CreatureRecord*, std::uint32_t> positions_;
};

}  // namespace quillary
