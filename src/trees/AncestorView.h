#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "catalogue/CreatureRecord.h"
#include "trees/ItemRules.h"
#include "trees/RecordIndexes.h"

namespace quillary {

// The ancestor view of one catalogue, prepared once for the lineage model: the labels of each
// record's mother and father items (which depend only on the record, never on the file names
// option) and its parents' positions.
class AncestorView {
 public:
  explicit AncestorView(const CreatureRecord* first);

  // A parent item beneath a record: the parent's position (kAbsent: not in the catalogue, a
  // leaf), its label and its kind.
  static constexpr std::uint32_t kAbsent = UINT32_MAX;
  struct ParentItem {
    std::uint32_t position = kAbsent;
    std::string_view label;
    AncestorKind kind = AncestorKind::kMother;
  };
  struct ParentItems {
    ParentItem items[2];
    int count = 0;
  };
  // The items beneath the record at `position`, in order: its mother's, then its father's,
  // each unless the parent has the record's own identifier.
  ParentItems ParentsAt(std::uint32_t position) const;
  std::size_t RecordCount() const { return entries_.size(); }

 private:
  static constexpr std::uint32_t kNoItem = UINT32_MAX - 1;  // no item at all (own parent)

  // A record's three labels lie side by side in one text, so that expanding a record touches
  // one small entry and one stretch of text: in a large catalogue the walk waits on memory.
  struct Entry {
    std::size_t labels = 0;  // where the record's labels start in labels_: the mother's first
    std::uint16_t fatherAt = 0, end = 0;  // offsets from `labels`; labels are short
    std::uint32_t mother = kAbsent, father = kAbsent;
  };
  std::string_view MotherLabel(const Entry& e) const {
    return std::string_view(labels_).substr(e.labels, e.fatherAt);
  }
  std::string_view FatherLabel(const Entry& e) const {
    return std::string_view(labels_).substr(e.labels + e.fatherAt, e.end - e.fatherAt);
  }
  std::vector<Entry> entries_;
  std::string labels_;
  RecordPositions positions_;
};

}  // namespace quillary
