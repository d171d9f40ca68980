#include "trees/LineageModel.h"

#include "trees/AncestorView.h"
#include "trees/DescendantView.h"
#include "trees/ItemRules.h"
#include "trees/TopLevelOrder.h"

namespace quillary {

LineageModel::LineageModel(const CreatureRecord* first, LineageView view, bool showFileNames) {
  if (view == LineageView::kAncestors) {
    ancestors_ = std::make_unique<AncestorView>(first);
  } else {
    descendants_ = std::make_unique<DescendantView>(first, showFileNames);
  }
  const auto order = TopLevelOrder(first, showFileNames);

  topLabels_.reserve(order.size());
  for (const CreatureRecord* record : order) {
    std::string label;
    ComposeCreatureLabel(label, *record, showFileNames);
    topLabels_.push_back(std::move(label));
  }
  items_.reserve(order.size() + 1);
  items_.push_back({});  // the root
  items_[kRoot].firstChild = 1;
  items_[kRoot].childCount = static_cast<std::uint32_t>(order.size());
  for (std::size_t i = 0; i < order.size(); ++i) {
    const auto position =
        ancestors_ ? ancestors_->PositionOf(order[i]) : descendants_->PositionOf(order[i]);
    Node node;
    node.row = static_cast<std::uint32_t>(i);
    node.position = position.value_or(kAbsent);
    node.label = topLabels_[i];
    node.picture = static_cast<std::int8_t>(ancestors_ ? static_cast<int>(AncestorKind::kCreature)
                                                       : kCreaturePicture);
    items_.push_back(node);
  }
}

LineageModel::~LineageModel() = default;

bool LineageModel::OnPath(Item item, std::uint32_t position) const {
  for (; item != kRoot; item = items_[item].parent)
    if (items_[item].position == position) return true;
  return false;
}

bool LineageModel::HasChildren(Item item) const {
  const Node& node = items_[item];
  if (item == kRoot) return node.childCount > 0;
  if (node.firstChild != kNotMade) return node.childCount > 0;
  if (node.position == kAbsent || node.repeat) return false;
  return ancestors_ ? ancestors_->ParentsAt(node.position).count > 0
                    : !descendants_->ChildrenAt(node.position).empty();
}

std::size_t LineageModel::ChildCount(Item item) {
  if (items_[item].firstChild != kNotMade) return items_[item].childCount;
  const auto first = static_cast<std::uint32_t>(items_.size());
  const std::uint32_t position = items_[item].position;
  if (position != kAbsent && !items_[item].repeat) {
    auto add = [&](std::uint32_t child, std::string_view label, int picture) {
      Node& node = items_.emplace_back();
      node.parent = item;
      node.row = static_cast<std::uint32_t>(items_.size() - 1 - first);
      node.position = child;
      node.label = label;
      node.picture = static_cast<std::int8_t>(picture);
      // The loop cut: a record met again on its own path is a leaf.
      node.repeat = child != kAbsent && OnPath(item, child);
    };
    if (ancestors_) {
      const auto parents = ancestors_->ParentsAt(position);
      for (int i = 0; i < parents.count; ++i)
        add(parents.items[i].position, parents.items[i].label,
            static_cast<int>(parents.items[i].kind));
    } else {
      for (const std::uint32_t child : descendants_->ChildrenAt(position))
        add(child, descendants_->LabelAt(child), kDescendantPicture);
    }
  }
  Node& node = items_[item];  // `items_` may have grown
  node.firstChild = first;
  node.childCount = static_cast<std::uint32_t>(items_.size() - first);
  return node.childCount;
}

bool LineageModel::ForgetChildren(Item item) {
  Node& node = items_[item];
  if (item == kRoot) return false;  // the top level is made with the model, once
  if (node.firstChild == kNotMade) return true;
  if (node.firstChild + node.childCount != items_.size()) return false;
  items_.resize(node.firstChild);
  node.firstChild = kNotMade;
  node.childCount = 0;
  return true;
}

}  // namespace quillary
