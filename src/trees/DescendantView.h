#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue/CreatureRecord.h"
#include "trees/ItemRules.h"
#include "trees/RecordIndexes.h"
#include "trees/TreeControl.h"

namespace quillary {

// Rebuilds `tree` as the descendant view of the catalogue that starts at `first`: one
// top-level item per record, each with all its descendants beneath it, the top level sorted.
void ShowDescendants(TreeControl& tree, const CreatureRecord* first);

// The descendant view of one catalogue, prepared once: each record's children by the child
// rule and its label, which is the same at every depth. The labels follow g_bShowFileNames as
// it is when the view is made.
class DescendantView {
 public:
  explicit DescendantView(const CreatureRecord* first);

  // Inserts the item of `record` with `picture` under `parent`, and beneath it all of the
  // record's descendants. A record already on the path from the top-level item down to
  // `parent`'s record is shown but not descended into again, so identifiers that lead round
  // in a circle end.
  void AddDescendantItems(TreeControl& tree, const CreatureRecord* record, TreeItem parent,
                          int picture) const;

  // The record at `position`: its label and its children's positions, in list order. Every
  // walk of the view, eager or lazy, takes them from here.
  std::string_view LabelAt(std::uint32_t position) const { return labels_[position]; }
  std::span<const std::uint32_t> ChildrenAt(std::uint32_t position) const {
    return children_.ChildrenOf(position);
  }
  std::optional<std::uint32_t> PositionOf(const CreatureRecord* record) const {
    return positions_.Find(record);
  }

 private:
  ChildIndex children_;
  std::vector<std::string> labels_;  // by position in list order
  RecordPositions positions_;
};

}  // namespace quillary
