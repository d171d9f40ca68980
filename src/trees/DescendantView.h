#pragma once

#include <string>
#include <vector>

#include "catalogue/CreatureRecord.h"
#include "trees/LineageRules.h"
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

 private:
  ChildIndex children_;
  RecordPositions positions_;
  // Every record's label, side by side in one text: in a large catalogue the walk waits on
  // memory, and this keeps what it reads small.
  std::string labels_;
  std::vector<std::size_t> labelStarts_;  // per position, and one past the last
  std::string_view Label(std::uint32_t position) const {
    return std::string_view(labels_).substr(labelStarts_[position],
                                            labelStarts_[position + 1] - labelStarts_[position]);
  }
};

}  // namespace quillary
