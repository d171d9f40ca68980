/*
 * Answers a Qt view's questions from the lineage tree that Reset takes over. Each index carries
 * its item's number as internal id, so ItemOf gets the item back without a lookup, and the invalid
 * index stands for the root. Without a tree there are no rows, indexes or data.
 */
#include "qt/LineageItemModel.h"

namespace quillary::qt {

void LineageItemModel::Reset(std::unique_ptr<LineageModel> tree) {
  beginResetModel();
  tree_ = std::move(tree);
  endResetModel();
}

QModelIndex LineageItemModel::index(int row, int column, const QModelIndex& parent) const {
  // The call to rowCount also makes the rows beneath the parent, so they exist before Child is
  // asked for one.
  if (!tree_ || column != 0 || row < 0 || row >= rowCount(parent)) return {};
  return createIndex(row, 0, static_cast<quintptr>(tree_->Child(ItemOf(parent), row)));
}

QModelIndex LineageItemModel::parent(const QModelIndex& child) const {
  if (!tree_ || !child.isValid()) return {};
  const auto up = tree_->Parent(ItemOf(child));
  if (up == LineageModel::kRoot) return {};
  return createIndex(static_cast<int>(tree_->Row(up)), 0, static_cast<quintptr>(up));
}

int LineageItemModel::rowCount(const QModelIndex& parent) const {
  if (!tree_ || parent.column() > 0) return 0;
  // The rows beneath an item are always there; they are only made when first counted.
  return static_cast<int>(tree_->ChildCount(ItemOf(parent)));
}

int LineageItemModel::columnCount(const QModelIndex&) const { return 1; }

bool LineageItemModel::hasChildren(const QModelIndex& parent) const {
  if (!tree_ || parent.column() > 0) return false;
  return tree_->HasChildren(ItemOf(parent));
}

QVariant LineageItemModel::data(const QModelIndex& index, int role) const {
  if (!tree_ || !index.isValid()) return {};
  const auto item = ItemOf(index);
  if (role == Qt::DisplayRole) {
    const std::string_view label = tree_->Label(item);
    return QString::fromUtf8(label.data(), static_cast<qsizetype>(label.size()));
  }
  if (role == Qt::DecorationRole) {
    const auto picture = static_cast<std::size_t>(tree_->Picture(item));
    // A number past the list gives no decoration; a negative one would turn huge in the cast and
    // fail the same test.
    if (picture < pictures_.size()) return pictures_[picture];
  }
  return {};
}

}  // namespace quillary::qt
