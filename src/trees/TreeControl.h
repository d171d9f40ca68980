#pragma once

#include <cstdint>
#include <string_view>

namespace quillary {

// A handle to a tree item; kNoItem is the root (as a parent) or a failed insert (as a result).
using TreeItem = std::uintptr_t;
inline constexpr TreeItem kNoItem = 0;

// The five operations the views use of a tree control, in the order one rebuild uses them:
// redraw off, delete all, many inserts, one sort, redraw on.
class TreeControl {
 public:
  virtual ~TreeControl() = default;

  // Off: the control stops repainting until it is switched on again, then repaints once.
  virtual void SetRedraw(bool on) = 0;
  // Removes every item.
  virtual void DeleteAllItems() = 0;
  // Appends an item after `parent`'s last child (kNoItem: after the last top-level item). The
  // control copies the label (UTF-8) and shows `picture` selected or not. kNoItem on failure.
  virtual TreeItem InsertItem(TreeItem parent, std::string_view label, int picture) = 0;
  // Reorders the top-level items by label, by LabelLess (TopLevelOrder.h), keeping equal labels in
  // their order; the items beneath keep their order and place.
  virtual void SortTopLevel() = 0;
};

// One rebuild in the order the control expects: redraw off, delete all, `fill` (the inserts),
// the sort of the top level, redraw on.
template <typename Fill>
void RebuildTree(TreeControl& tree, Fill&& fill) {
  tree.SetRedraw(false);
  tree.DeleteAllItems();
  fill();
  tree.SortTopLevel();
  tree.SetRedraw(true);
}

}  // namespace quillary
