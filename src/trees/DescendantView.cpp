#include "trees/DescendantView.h"

#include <algorithm>

namespace quillary {

void ShowDescendants(TreeControl& tree, const CreatureRecord* first) {
  const DescendantView view(first);
  RebuildTree(tree, [&] {
    for (const CreatureRecord* r = first; r; r = r->pNext)
      view.AddDescendantItems(tree, r, kNoItem, kCreaturePicture);
  });
}

DescendantView::DescendantView(const CreatureRecord* first) : positions_(first) {
  const ChildIndex children(first);
  nodes_.resize(children.size());
  std::string label;
  for (std::uint32_t i = 0; i < children.size(); ++i) {
    Node& node = nodes_[i];
    const auto kids = children.ChildrenOf(i);
    node.childCount = static_cast<std::uint32_t>(kids.size());
    if (kids.size() <= kInlineChildren) {
      std::copy(kids.begin(), kids.end(), node.children);
    } else {
      node.childrenAt = static_cast<std::uint32_t>(overflowChildren_.size());
      overflowChildren_.insert(overflowChildren_.end(), kids.begin(), kids.end());
    }
    ComposeCreatureLabel(label, children.Record(i), g_bShowFileNames != 0);
    node.labelLength = static_cast<std::uint16_t>(label.size());  // at most 519 bytes
    if (label.size() <= kInlineLabel) {
      std::copy(label.begin(), label.end(), node.label);
    } else {
      node.labelAt = static_cast<std::uint32_t>(longLabels_.size());
      longLabels_ += label;
    }
  }
}

std::span<const std::uint32_t> DescendantView::ChildrenOf(const Node& node) const {
  if (node.childCount <= kInlineChildren) return {node.children, node.childCount};
  return {overflowChildren_.data() + node.childrenAt, node.childCount};
}

std::string_view DescendantView::LabelOf(const Node& node) const {
  if (node.labelLength <= kInlineLabel) return {node.label, node.labelLength};
  return std::string_view(longLabels_).substr(node.labelAt, node.labelLength);
}

void DescendantView::AddDescendantItems(TreeControl& tree, const CreatureRecord* record,
                                        TreeItem parent, int picture) const {
  const auto start = positions_.Find(record);
  if (!start) {
    std::string label;
    ComposeCreatureLabel(label, *record, g_bShowFileNames != 0);
    tree.InsertItem(parent, label, picture);
    return;
  }
  // As in the ancestor view: an explicit stack, and leaving tasks that keep the path.
  struct Task {
    std::uint32_t position;
    TreeItem parent;
    int picture;
    bool leaving;
  };
  std::vector<Task> tasks{{*start, parent, picture, false}};
  std::vector<std::uint32_t> path;
  while (!tasks.empty()) {
    const Task task = tasks.back();
    tasks.pop_back();
    if (task.leaving) {
      path.pop_back();
      continue;
    }
    const Node& node = nodes_[task.position];
    const TreeItem item = tree.InsertItem(task.parent, LabelOf(node), task.picture);
    if (item == kNoItem || std::find(path.begin(), path.end(), task.position) != path.end())
      continue;
    path.push_back(task.position);
    tasks.push_back({task.position, kNoItem, 0, true});
    // Children in list order: pushed last first, each one's node fetched now, while its elder
    // siblings' lines are built.
    const auto kids = ChildrenOf(node);
    for (auto it = kids.rbegin(); it != kids.rend(); ++it) {
      __builtin_prefetch(&nodes_[*it]);
      tasks.push_back({*it, item, kDescendantPicture, false});
    }
  }
}

}  // namespace quillary
