/*
 * Fills a QTreeWidget whose items pass through the interface as TreeItem handles, which are the
 * item pointers cast. Top-level items are also recorded with their labels in topLevel_, from which
 * the sort rebuilds their order.
 */
#include "platform/qt/QtTreeControl.h"

#include <algorithm>

#include "trees/LineageRules.h"

namespace quillary::qt {

void QtTreeControl::SetRedraw(bool on) {
  tree_.setUpdatesEnabled(on);
  if (on) tree_.viewport()->update();
}

void QtTreeControl::DeleteAllItems() {
  tree_.clear();
  // clear() deletes the items, so the pointers kept here would dangle.
  topLevel_.clear();
}

TreeItem QtTreeControl::InsertItem(TreeItem parent, std::string_view label, int picture) {
  auto* item = new QTreeWidgetItem;
  item->setText(0, QString::fromUtf8(label.data(), static_cast<qsizetype>(label.size())));
  // A negative or too large picture number leaves the item without an icon.
  if (picture >= 0 && static_cast<std::size_t>(picture) < pictures_.size())
    item->setIcon(0, pictures_[static_cast<std::size_t>(picture)]);
  if (parent == kNoItem) {
    tree_.addTopLevelItem(item);
    topLevel_.emplace_back(label, item);
  } else {
    reinterpret_cast<QTreeWidgetItem*>(parent)->addChild(item);
  }
  return reinterpret_cast<TreeItem>(item);
}

void QtTreeControl::SortTopLevel() {
  std::stable_sort(topLevel_.begin(), topLevel_.end(),
                   [](const auto& a, const auto& b) { return LabelLess(a.first, b.first); });
  // Take the items out (with everything beneath them) and put them back in order; topLevel_
  // holds the same items.
  tree_.invisibleRootItem()->takeChildren();
  // The taken items belong to no tree until addTopLevelItems hands them back.
  QList<QTreeWidgetItem*> ordered;
  ordered.reserve(static_cast<qsizetype>(topLevel_.size()));
  for (const auto& entry : topLevel_) ordered.push_back(entry.second);
  tree_.addTopLevelItems(ordered);
}

}  // namespace quillary::qt
