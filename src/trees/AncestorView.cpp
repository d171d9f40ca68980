#include "trees/AncestorView.h"

#include <algorithm>
#include <string>
#include <vector>

namespace quillary {

void ShowAncestors(TreeControl& tree, const CreatureRecord* first) {
  tree.SetRedraw(false);
  tree.DeleteAllItems();
  for (const CreatureRecord* r = first; r; r = r->pNext)
    AddAncestorItems(tree, r, kNoItem, AncestorKind::kCreature, r->pszGenomeId);
  tree.SortTopLevel();
  tree.SetRedraw(true);
}

void AddAncestorItems(TreeControl& tree, const CreatureRecord* record, TreeItem parent,
                      AncestorKind kind, std::string_view identifier) {
  // The walk keeps its own stack, so that a long line of mothers cannot exhaust the program's.
  // A task either adds an item with what lies beneath it, or (leaving) takes its record off
  // the path once everything beneath it is done.
  struct Task {
    const CreatureRecord* record;
    TreeItem parent;
    AncestorKind kind;
    std::string_view identifier;
    bool leaving;
  };
  std::vector<Task> tasks{{record, parent, kind, identifier, false}};
  std::vector<const CreatureRecord*> path;
  std::string label;
  while (!tasks.empty()) {
    const Task task = tasks.back();
    tasks.pop_back();
    if (task.leaving) {
      path.pop_back();
      continue;
    }
    if (task.kind == AncestorKind::kCreature) {
      ComposeCreatureLabel(label, *task.record, g_bShowFileNames != 0);
    } else {
      ComposeParentLabel(label, task.kind, task.record, task.identifier);
    }
    const TreeItem item = tree.InsertItem(task.parent, label, static_cast<int>(task.kind));
    const CreatureRecord* r = task.record;
    // An absent parent is a leaf; so is an item the tree could not take, and a record met
    // again on its own path.
    if (!r || item == kNoItem || std::find(path.begin(), path.end(), r) != path.end()) continue;
    path.push_back(r);
    tasks.push_back({r, kNoItem, task.kind, {}, true});
    // Pushed father first, so that the mother's line comes first beneath the item.
    if (ShowsFatherItem(*r)) tasks.push_back({r->pFather, item, AncestorKind::kFather, r->pszFatherId, false});
    if (ShowsMotherItem(*r)) tasks.push_back({r->pMother, item, AncestorKind::kMother, r->pszMotherId, false});
  }
}

}  // namespace quillary
