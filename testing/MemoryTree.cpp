/*
 * Stores the items in one growing list and links them by index, so handles stay good while the
 * list reallocates. Sorting moves only the top-level indices, and Render follows the links to put
 * the items in display order.
 */
#include "testing/MemoryTree.h"

#include <algorithm>

#include "trees/TopLevelOrder.h"

namespace quillary {

MemoryTree::Handle MemoryTree::Insert(Handle parent, std::string_view label, int picture) {
  items_.push_back({std::string(label), picture, {}});
  const std::size_t index = items_.size() - 1;
  if (parent == kTop) {
    topLevel_.push_back(index);
  } else {
    // `parent` must be a handle that Insert has returned; it is one more than the item's index.
    items_[parent - 1].children.push_back(index);
  }
  return index + 1;  // handles start at 1: 0 is kTop
}

void MemoryTree::SortTopLevel() {
  std::stable_sort(topLevel_.begin(), topLevel_.end(), [this](std::size_t a, std::size_t b) {
    return LabelLess(items_[a].label, items_[b].label);
  });
}

std::string MemoryTree::Render(bool withPictures) const {
  std::string out;
  std::vector<std::pair<std::size_t, int>> stack;
  // Pushed in reverse, so that the first item is popped first. Children are pushed the same way,
  // which places an item's whole subtree before its next sibling.
  for (auto it = topLevel_.rbegin(); it != topLevel_.rend(); ++it) stack.push_back({*it, 0});
  while (!stack.empty()) {
    const auto [index, depth] = stack.back();
    stack.pop_back();
    const Item& item = items_[index];
    out.append(2 * static_cast<std::size_t>(depth), ' ');
    out += item.label;
    if (withPictures) {
      out += '\t';
      out += std::to_string(item.picture);
    }
    out += '\n';
    for (auto c = item.children.rbegin(); c != item.children.rend(); ++c)
      stack.push_back({*c, depth + 1});
  }
  return out;
}

}  // namespace quillary
