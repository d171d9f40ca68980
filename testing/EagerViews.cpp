/*
 * Builds the ancestor and descendant trees in full by depth-first recursion. TopLevel inserts one
 * item per record, has the view's own function fill in everything beneath it, and sorts once at
 * the end. One Path is shared by the whole recursion and holds the records from the top level down
 * to the current item, which is what stops loops.
 */
#include "testing/EagerViews.h"

#include <algorithm>
#include <string>
#include <vector>

#include "text/CaseFold.h"
#include "trees/ItemRules.h"

namespace quillary::support {
namespace {

using Path = std::vector<const CreatureRecord*>;

bool OnPath(const Path& path, const CreatureRecord* record) {
  return std::find(path.begin(), path.end(), record) != path.end();
}

void AddAncestors(MemoryTree& tree, MemoryTree::Handle item, const CreatureRecord& record,
                  Path& path) {
  // The record goes on the path before its parents are looked at, so one linked as its own parent
  // is caught as well. The pop at the end must match, or siblings would see a stale path.
  path.push_back(&record);
  auto add = [&](AncestorKind kind, const CreatureRecord* parent, const std::string& id) {
    std::string label;
    ComposeParentLabel(label, kind, parent, id);
    const auto parentItem = tree.Insert(item, label, static_cast<int>(kind));
    // The item is already inserted when the path is checked. If A's mother is B and B's father is
    // A, the tree shows A, B, A and stops there, as the path holds both.
    if (parent && !OnPath(path, parent)) AddAncestors(tree, parentItem, *parent, path);
  };
  if (ShowsMotherItem(record)) add(AncestorKind::kMother, record.pMother, record.pszMotherId);
  if (ShowsFatherItem(record)) add(AncestorKind::kFather, record.pFather, record.pszFatherId);
  path.pop_back();
}

bool IsChildOf(const CreatureRecord& child, const CreatureRecord& parent) {
  // Only the child's identifier is tested against the Grendel one, so that record can still have
  // children. Matching both parents yields one item, not two.
  return !EqualsNoCase(child.pszGenomeId, kGrendelGenomeId) &&
         (EqualsNoCase(child.pszMotherId, parent.pszGenomeId) ||
          EqualsNoCase(child.pszFatherId, parent.pszGenomeId));
}

void AddDescendants(MemoryTree& tree, MemoryTree::Handle item, const CreatureRecord& record,
                    const CreatureRecord* first, bool showFileNames, Path& path) {
  path.push_back(&record);
  for (const CreatureRecord* c = first; c; c = c->pNext) {
    // Every item scans the list again from its head, which gives children in list order without an
    // index.
    if (!IsChildOf(*c, record)) continue;
    std::string label;
    ComposeCreatureLabel(label, *c, showFileNames);
    const auto childItem = tree.Insert(item, label, kDescendantPicture);
    if (!OnPath(path, c)) AddDescendants(tree, childItem, *c, first, showFileNames, path);
  }
  path.pop_back();
}

template <typename AddBeneath>
MemoryTree TopLevel(const CreatureRecord* first, bool showFileNames, int picture,
                    AddBeneath addBeneath) {
  MemoryTree tree;
  Path path;
  for (const CreatureRecord* r = first; r; r = r->pNext) {
    std::string label;
    ComposeCreatureLabel(label, *r, showFileNames);
    // The path is empty again after each record, since every push beneath is popped.
    addBeneath(tree, tree.Insert(MemoryTree::kTop, label, picture), *r, path);
  }
  tree.SortTopLevel();
  return tree;
}

}  // namespace

MemoryTree AncestorTree(const CreatureRecord* first, bool showFileNames) {
  return TopLevel(first, showFileNames, static_cast<int>(AncestorKind::kCreature),
                  [](MemoryTree& tree, MemoryTree::Handle item, const CreatureRecord& r,
                     Path& path) { AddAncestors(tree, item, r, path); });
}

MemoryTree DescendantTree(const CreatureRecord* first, bool showFileNames) {
  // File names are passed down here because descendants carry creature labels; parent labels in
  // the other view have none.
  return TopLevel(first, showFileNames, kCreaturePicture,
                  [&](MemoryTree& tree, MemoryTree::Handle item, const CreatureRecord& r,
                      Path& path) { AddDescendants(tree, item, r, first, showFileNames, path); });
}

}  // namespace quillary::support
