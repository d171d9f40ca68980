#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue/CreatureRecord.h"
#include "trees/ItemRules.h"
#include "trees/RecordIndexes.h"

namespace quillary {

// The descendant view of one catalogue, prepared once for the lineage model: each record's
// children by the child rule and its label, which is the same at every depth, with its file
// name when `showFileNames`.
class DescendantView {
 public:
  DescendantView(const CreatureRecord* first, bool showFileNames);

  // The record at `position`: its label and its children's positions, in list order.
  std::string_view LabelAt(std::uint32_t position) const { return labels_[position]; }
  std::span<const std::uint32_t> ChildrenAt(std::uint32_t position) const {
    return children_.ChildrenOf(position);
  }
  std::size_t RecordCount() const { return labels_.size(); }

 private:
  ChildIndex children_;
  std::vector<std::string> labels_;  // by position in list order
};

}  // namespace quillary
