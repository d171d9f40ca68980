#include "trees/LineageModel.h"

#include <algorithm>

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
  // The top level: every record's own label, sorted. The descendant view has them; the
  // ancestor view shows them only there.
  std::vector<std::string_view> labels(RecordCount());
  if (ancestors_) {
    topLabels_.resize(labels.size());
    std::size_t position = 0;
    for (const CreatureRecord* r = first; r; r = r->pNext, ++position) {
      ComposeCreatureLabel(topLabels_[position], *r, showFileNames);
      labels[position] = topLabels_[position];
    }
  } else {
    for (std::uint32_t position = 0; position < labels.size(); ++position)
      labels[position] = descendants_->LabelAt(position);
  }
  const auto order = TopLevelOrder(labels);
  items_.reserve(order.size() + 1);
  items_.push_back({});  // the root
  items_[kRoot].firstChild = 1;
  items_[kRoot].childCount = static_cast<std::uint32_t>(order.size());
  for (std::size_t i = 0; i < order.size(); ++i) {
    Node node;
    node.row = static_cast<std::uint32_t>(i);
    node.position = order[i];
    node.label = labels[order[i]];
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

std::size_t LineageModel::RecordCount() const {
  return ancestors_ ? ancestors_->RecordCount() : descendants_->RecordCount();
}

bool LineageModel::SameBeneathEverywhere(Item item) {
  const std::uint32_t position = items_[item].position;
  if (item == kRoot || position == kAbsent || items_[item].repeat) return true;
  if (onLoop_.empty()) FindRecordsOnLoops();
  return !onLoop_[position];
}

// An item beneath `item` is cut where its record is met again on its own path. When the record
// met again stands above `item`, it leads to `item`'s record, which leads back to it: both
// are on one loop. So beneath a record on no loop, every cut is made by records beneath it,
// which are the same wherever it stands. The loops are the strongly connected components of
// the records' links as the model follows them (Tarjan's algorithm, without recursion: an
// ancestry may be deep), and the records that link to themselves.
void LineageModel::FindRecordsOnLoops() {
  const std::size_t count = RecordCount();
  std::vector<std::uint32_t> begins(count + 1), links;  // each record's links, side by side
  for (std::uint32_t p = 0; p < count; ++p) {
    begins[p] = static_cast<std::uint32_t>(links.size());
    if (ancestors_) {
      const auto parents = ancestors_->ParentsAt(p);
      for (int i = 0; i < parents.count; ++i)
        if (parents.items[i].position != kAbsent) links.push_back(parents.items[i].position);
    } else {
      for (const std::uint32_t child : descendants_->ChildrenAt(p)) links.push_back(child);
    }
  }
  begins[count] = static_cast<std::uint32_t>(links.size());

  constexpr std::uint32_t kUnseen = UINT32_MAX;
  std::vector<std::uint32_t> order(count, kUnseen), low(count), open;
  std::vector<std::uint8_t> isOpen(count, 0);
  struct Visit {
    std::uint32_t record, nextLink;
  };
  std::vector<Visit> visits;
  std::uint32_t seen = 0;
  onLoop_.assign(count, 0);
  auto enter = [&](std::uint32_t p) {
    order[p] = low[p] = seen++;
    open.push_back(p);
    isOpen[p] = 1;
    visits.push_back({p, begins[p]});
  };
  for (std::uint32_t start = 0; start < count; ++start) {
    if (order[start] != kUnseen) continue;
    enter(start);
    while (!visits.empty()) {
      Visit& visit = visits.back();
      const std::uint32_t p = visit.record;
      if (visit.nextLink < begins[p + 1]) {
        const std::uint32_t next = links[visit.nextLink++];
        if (order[next] == kUnseen) {
          enter(next);  // `visit` is not used after this
        } else if (isOpen[next]) {
          low[p] = std::min(low[p], order[next]);
        }
        continue;
      }
      visits.pop_back();
      if (!visits.empty()) low[visits.back().record] = std::min(low[visits.back().record], low[p]);
      if (low[p] != order[p]) continue;
      // `p` heads a component: the records on `open` from it up.
      std::size_t from = open.size() - 1;
      while (open[from] != p) --from;
      bool loop = open.size() - from > 1;
      for (std::uint32_t l = begins[p]; !loop && l < begins[p + 1]; ++l) loop = links[l] == p;
      for (std::size_t i = from; i < open.size(); ++i) {
        onLoop_[open[i]] = loop ? 1 : 0;
        isOpen[open[i]] = 0;
      }
      open.resize(from);
    }
  }
}

}  // namespace quillary
