#pragma once

#include <QAbstractItemModel>
#include <QIcon>
#include <memory>
#include <vector>

#include "trees/LineageModel.h"

namespace quillary::qt {

// The lineage tree of the core as a Qt item model for the window's QTreeView: one column, the
// label and the item's picture. Items are made when the view first asks for the rows beneath
// them, which it does when they are expanded; whether an item has any is answered without
// making them.
class LineageItemModel final : public QAbstractItemModel {
 public:
  explicit LineageItemModel(QObject* parent = nullptr) : QAbstractItemModel(parent) {}

  void SetPictures(std::vector<QIcon> pictures) { pictures_ = std::move(pictures); }
  // Shows `tree` (or nothing), every item collapsed.
  void Reset(std::unique_ptr<LineageModel> tree);
  LineageModel* tree() const { return tree_.get(); }

  QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
  QModelIndex parent(const QModelIndex& child) const override;
  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  bool hasChildren(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

  LineageModel::Item ItemOf(const QModelIndex& index) const {
    return index.isValid() ? static_cast<LineageModel::Item>(index.internalId())
                           : LineageModel::kRoot;
  }

 private:
  std::unique_ptr<LineageModel> tree_;
  std::vector<QIcon> pictures_;
};

}  // namespace quillary::qt
