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
  std::string_view LabelAt(std::uint32_t position) const { return LabelOf(nodes_[position]); }
  std::span<const std::uint32_t> ChildrenAt(std::uint32_t position) const {
    return ChildrenOf(nodes_[position]);
  }
  std::optional<std::uint32_t> PositionOf(const CreatureRecord* record) const {
    return positions_.Find(record);
  }

 private:
  // Everything the walk needs of one record in one cache line: its label and its children,
  // when they are few and short, as they nearly always are. In a large catalogue the walk
  // jumps between records far apart in memory, and each jump then costs one fetch, started
  // ahead of time.
  static constexpr std::size_t kInlineChildren = 4;
  static constexpr std::size_t kInlineLabel = 34;
  struct alignas(64) Node {
    std::uint32_t childCount = 0;
    std::uint32_t childrenAt = 0;  // in overflowChildren_, when there are more than fit here
    std::uint32_t children[kInlineChildren] = {};
    std::uint32_t labelAt = 0;  // in longLabels_, when the label is longer than fits here
    std::uint16_t labelLength = 0;
    char label[kInlineLabel] = {};
  };
  std::span<const std::uint32_t> ChildrenOf(const Node& node) const;
  std::string_view LabelOf(const Node& node) const;

  std::vector<Node> nodes_;  // by position in list order
  std::vector<std::uint32_t> overflowChildren_;
  std::string longLabels_;
  RecordPositions positions_;
};

}  // namespace quillary
