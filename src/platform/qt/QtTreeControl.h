#pragma once

#include <QIcon>
#include <QTreeWidget>
#include <string>
#include <vector>

#include "trees/TreeControl.h"

namespace quillary::qt {

// The views' five operations on a QTreeWidget. Items show one of the tree pictures, selected
// or not; the top-level sort is the views' own (LabelLess), stable.
class QtTreeControl final : public TreeControl {
 public:
  explicit QtTreeControl(QTreeWidget& tree) : tree_(tree) {}
  void SetPictures(std::vector<QIcon> pictures) { pictures_ = std::move(pictures); }

  void SetRedraw(bool on) override;
  void DeleteAllItems() override;
  TreeItem InsertItem(TreeItem parent, std::string_view label, int picture) override;
  void SortTopLevel() override;

 private:
  QTreeWidget& tree_;
  std::vector<QIcon> pictures_;
  std::vector<std::pair<std::string, QTreeWidgetItem*>> topLevel_;  // labels as inserted
};

}  // namespace quillary::qt
