#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "catalogue/CreatureRecord.h"
#include "trees/ItemRules.h"
#include "trees/RecordIndexes.h"
#include "trees/TreeControl.h"

namespace quillary {

// Rebuilds `tree` as the ancestor view of the catalogue that starts at `first`: one top-level
// item per record, each with its whole ancestry beneath it, the top level sorted.
void ShowAncestors(TreeControl& tree, const CreatureRecord* first);

// The ancestor view of one catalogue, prepared once: the labels of each record's mother and
// father items (which depend only on the record) and its parents' positions.
class AncestorView {
 public:
  explicit AncestorView(const CreatureRecord* first);

  // Inserts the item of `record` (none: an absent parent, named by `identifier`) of kind
  // `kind` under `parent`, and beneath it the record's ancestry: its mother's line, then its
  // father's. A record already on the path from the top-level item down to `parent`'s record
  // is shown but not descended into again, so links that lead round in a circle end.
  void AddAncestorItems(TreeControl& tree, const CreatureRecord* record, TreeItem parent,
                        AncestorKind kind, std::string_view identifier) const;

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
  // each unless the parent has the record's own identifier. Every walk of the view, eager or
  // lazy, takes a record's items from here.
  ParentItems ParentsAt(std::uint32_t position) const;
  std::optional<std::uint32_t> PositionOf(const CreatureRecord* record) const {
    return positions_.Find(record);
  }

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
