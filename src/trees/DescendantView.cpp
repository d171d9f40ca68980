#include "trees/DescendantView.h"

#include <algorithm>
#include <string>
#include <vector>

namespace quillary {

void ShowDescendants(TreeControl& tree, const CreatureRecord* first) {
  const ChildIndex children(first);
  tree.SetRedraw(false);
  tree.DeleteAllItems();
  for (const CreatureRecord* r = first; r; r = r->pNext)
    AddDescendantItems(children, tree, r, kNoItem, kCreaturePicture);
  tree.SortTopLevel();
  tree.SetRedraw(true);
}

void AddDescendantItems(const ChildIndex& children, TreeControl& tree,
                        const CreatureRecord* record, TreeItem parent, int picture) {
  // As in the ancestor view: an explicit stack, and leaving tasks that keep the path.
  struct Task {
    const CreatureRecord* record;
    TreeItem parent;
    int picture;
    bool leaving;
  };
  std::vector<Task> tasks{{record, parent, picture, false}};
  std::vector<const CreatureRecord*> path;
  std::string label;
  while (!tasks.empty()) {
    const Task task = tasks.back();
    tasks.pop_back();
    if (task.leaving) {
      path.pop_back();
      continue;
    }
    ComposeCreatureLabel(label, *task.record, g_bShowFileNames != 0);
    const TreeItem item = tree.InsertItem(task.parent, label, task.picture);
    if (item == kNoItem || std::find(path.begin(), path.end(), task.record) != path.end()) continue;
    path.push_back(task.record);
    tasks.push_back({task.record, kNoItem, 0, true});
    // Children in list order: pushed last first.
    const auto kids = children.ChildrenOf(*task.record);
    for (auto it = kids.rbegin(); it != kids.rend(); ++it)
      tasks.push_back({*it, item, kDescendantPicture, false});
  }
}

}  // namespace quillary
