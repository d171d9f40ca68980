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

DescendantView::DescendantView(const CreatureRecord* first) : children_(first), positions_(first) {
  labels_.resize(children_.size());
  for (std::uint32_t i = 0; i < children_.size(); ++i)
    ComposeCreatureLabel(labels_[i], children_.Record(i), g_bShowFileNames != 0);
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
    const TreeItem item = tree.InsertItem(task.parent, labels_[task.position], task.picture);
    if (item == kNoItem || std::find(path.begin(), path.end(), task.position) != path.end())
      continue;
    path.push_back(task.position);
    tasks.push_back({task.position, kNoItem, 0, true});
    // Children in list order: pushed last first.
    const auto kids = children_.ChildrenOf(task.position);
    for (auto it = kids.rbegin(); it != kids.rend(); ++it)
      tasks.push_back({*it, item, kDescendantPicture, false});
  }
}

}  // namespace quillary
