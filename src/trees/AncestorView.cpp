#include "trees/AncestorView.h"

namespace quillary {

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

}  // namespace quillary
