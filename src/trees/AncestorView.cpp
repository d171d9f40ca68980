#include "trees/AncestorView.h"

#include <algorithm>

namespace quillary {

void ShowAncestors(TreeControl& tree, const CreatureRecord* first) {
  const AncestorView view(first);
  RebuildTree(tree, [&] {
    for (const CreatureRecord* r = first; r; r = r->pNext)
      view.AddAncestorItems(tree, r, kNoItem, AncestorKind::kCreature, r->pszGenomeId);
  });
}

AncestorView::AncestorView(const CreatureRecord* first) : positions_(first) {
  std::string label;
  for (const CreatureRecord* r = first; r; r = r->pNext) {
    // Only the parent items' labels: a creature's own label is composed where it is shown, at
    // the top level, and labels are at most 519 bytes, so the offsets fit.
    Entry e;
    e.labels = labels_.size();
    ComposeParentLabel(label, AncestorKind::kMother, r->pMother, r->pszMotherId);
    labels_ += label;
    e.fatherAt = static_cast<std::uint16_t>(label.size());
    ComposeParentLabel(label, AncestorKind::kFather, r->pFather, r->pszFatherId);
    labels_ += label;
    e.end = static_cast<std::uint16_t>(e.fatherAt + label.size());
    // A linked parent outside the list would be shown as a leaf.
    e.mother = !ShowsMotherItem(*r) ? kNoItem
               : r->pMother         ? positions_.Find(r->pMother).value_or(kAbsent)
                                    : kAbsent;
    e.father = !ShowsFatherItem(*r) ? kNoItem
               : r->pFather         ? positions_.Find(r->pFather).value_or(kAbsent)
                                    : kAbsent;
    entries_.push_back(std::move(e));
  }
}

AncestorView::ParentItems AncestorView::ParentsAt(std::uint32_t position) const {
  const Entry& e = entries_[position];
  ParentItems parents;
  if (e.mother != kNoItem)
    parents.items[parents.count++] = {e.mother, MotherLabel(e), AncestorKind::kMother};
  if (e.father != kNoItem)
    parents.items[parents.count++] = {e.father, FatherLabel(e), AncestorKind::kFather};
  return parents;
}

void AncestorView::AddAncestorItems(TreeControl& tree, const CreatureRecord* record,
                                    TreeItem parent, AncestorKind kind,
                                    std::string_view identifier) const {
  // The first item, from the record itself; everything beneath it from the prepared entries.
  std::string label;
  if (kind == AncestorKind::kCreature && record) {
    ComposeCreatureLabel(label, *record, g_bShowFileNames != 0);
  } else {
    ComposeParentLabel(label, kind, record, identifier);
  }
  const TreeItem top = tree.InsertItem(parent, label, static_cast<int>(kind));
  const auto start = record ? positions_.Find(record) : std::nullopt;
  if (top == quillary::kNoItem || !start) return;

  // The walk keeps its own stack, so that a long line of mothers cannot exhaust the program's.
  // A task adds an item and what lies beneath it, or (leaving) takes its record off the path.
  struct Task {
    std::uint32_t position;  // kAbsent for an absent parent
    TreeItem parent;
    std::string_view label;
    AncestorKind kind;
    bool leaving;
  };
  std::vector<std::uint32_t> path;
  std::vector<Task> tasks;
  auto expand = [&](std::uint32_t position, TreeItem item) {
    path.push_back(position);
    tasks.push_back({position, quillary::kNoItem, {}, kind, true});
    // Pushed last first, so that the mother's line comes first beneath the item.
    const ParentItems parents = ParentsAt(position);
    for (int i = parents.count - 1; i >= 0; --i) {
      const ParentItem& p = parents.items[i];
      tasks.push_back({p.position, item, p.label, p.kind, false});
    }
  };
  expand(*start, top);
  while (!tasks.empty()) {
    const Task task = tasks.back();
    tasks.pop_back();
    if (task.leaving) {
      path.pop_back();
      continue;
    }
    const TreeItem item = tree.InsertItem(task.parent, task.label, static_cast<int>(task.kind));
    // An absent parent is a leaf; so is an item the tree could not take, and a record met
    // again on its own path.
    if (task.position == kAbsent || item == quillary::kNoItem ||
        std::find(path.begin(), path.end(), task.position) != path.end())
      continue;
    expand(task.position, item);
  }
}

}  // namespace quillary
