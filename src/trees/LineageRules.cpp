/*
 * Composes the label texts of tree items, decides which parent items appear, and works out the
 * top-level order and each record's children. TopLevelOrder sorts by the text ComposeCreatureLabel
 * makes, so file names, when shown, take part in the order. ChildIndex and RecordPositions number
 * the records along the same pNext chain, so their positions agree only while the list stays
 * unchanged; both hold pointers to the records, not copies.
 */
#include "trees/LineageRules.h"

#include <algorithm>

#include "platform/files/FileSystem.h"
#include "text/CaseFold.h"
#include "text/DisplayOrder.h"
#include "text/Utf8.h"

namespace quillary {

int g_bShowFileNames = 0;

namespace {

void CutToLimit(std::string& label) { label.resize(Utf8Prefix(label, kMaxLabelBytes).size()); }

void AppendName(std::string& label, const std::string& name) {
  if (name.empty()) {
    label += kUnknownName;
  } else {
    AppendWindows1252AsUtf8(label, name);
  }
}

}  // namespace

void ComposeCreatureLabel(std::string& label, const CreatureRecord& record, bool showFileNames) {
  label.clear();
  AppendName(label, record.pszName);
  if (showFileNames) {
    label += " [";
    files::AppendFileSystemTextAsUtf8(label, record.pszFilePath);
    label += "]";
  }
  // The cut comes last, so the closing bracket can be lost: a 500-byte name and a 30-byte path
  // make 533 bytes, and the 519 kept end inside the path.
  CutToLimit(label);
}

void ComposeParentLabel(std::string& label, AncestorKind kind, const CreatureRecord* parent,
                        std::string_view identifier) {
  label = kind == AncestorKind::kMother ? "Mother: " : "Father: ";
  // A linked parent with an empty name shows the unknown name alone; the identifier is added only
  // when there is no record to name.
  if (parent) {
    AppendName(label, parent->pszName);
  } else {
    label += kUnknownName;
    label += " [";
    AppendWindows1252AsUtf8(label, identifier);
    label += ".gen]";
  }
  CutToLimit(label);
}

bool ShowsMotherItem(const CreatureRecord& record) {
  // A null link still gives an item, labelled by identifier. Identifiers are compared, not
  // pointers, so another record with the same identifier is left out too.
  return !(record.pMother && EqualsNoCase(record.pMother->pszGenomeId, record.pszGenomeId));
}

bool ShowsFatherItem(const CreatureRecord& record) {
  return !(record.pFather && EqualsNoCase(record.pFather->pszGenomeId, record.pszGenomeId));
}

bool LabelLess(std::string_view a, std::string_view b) { return CompareForDisplay(a, b) < 0; }

std::vector<const CreatureRecord*> TopLevelOrder(const CreatureRecord* first) {
  struct Entry {
    std::string label;
    const CreatureRecord* record;
  };
  std::vector<Entry> entries;
  for (const CreatureRecord* r = first; r; r = r->pNext) {
    Entry e{{}, r};
    // Labels are made once per record here, not in the comparison, which runs many more times.
    ComposeCreatureLabel(e.label, *r, g_bShowFileNames != 0);
    entries.push_back(std::move(e));
  }
  std::stable_sort(entries.begin(), entries.end(),
                   [](const Entry& a, const Entry& b) { return LabelLess(a.label, b.label); });
  std::vector<const CreatureRecord*> order;
  order.reserve(entries.size());
  for (const auto& e : entries) order.push_back(e.record);
  return order;
}

ChildIndex::ChildIndex(const CreatureRecord* first) {
  for (const CreatureRecord* r = first; r; r = r->pNext) records_.push_back(r);
  // The children of each identifier, in list order; a record whose own identifier is "Gren"
  // stands beneath no one (the Grendel record's parents are itself).
  std::unordered_map<std::string, std::vector<std::uint32_t>> byParent;
  for (std::uint32_t i = 0; i < records_.size(); ++i) {
    const CreatureRecord& c = *records_[i];
    if (EqualsNoCase(c.pszGenomeId, kGrendelGenomeId)) continue;
    const std::string mother = Folded(c.pszMotherId);
    const std::string father = Folded(c.pszFatherId);
    byParent[mother].push_back(i);
    // Without this test a child whose two parent identifiers fold to the same text would be listed
    // twice.
    if (father != mother) byParent[father].push_back(i);
  }
  begins_.reserve(records_.size() + 1);
  begins_.push_back(0);
  // begins_ gets one entry more than there are records, so ChildrenOf can read position + 1 for
  // the last one. Child counts of 2, 0 and 1 give 0, 2, 2, 3, and the second record's range is
  // empty. Records sharing an identifier each get their own copy of the list.
  for (const CreatureRecord* r : records_) {
    const auto found = byParent.find(Folded(r->pszGenomeId));
    if (found != byParent.end())
      children_.insert(children_.end(), found->second.begin(), found->second.end());
    begins_.push_back(static_cast<std::uint32_t>(children_.size()));
  }
}

RecordPositions::RecordPositions(const CreatureRecord* first) {
  std::uint32_t position = 0;
  for (const CreatureRecord* r = first; r; r = r->pNext) positions_.emplace(r, position++);
}

std::optional<std::uint32_t> RecordPositions::Find(const CreatureRecord* record) const {
  const auto found = positions_.find(record);
  if (found == positions_.end()) return std::nullopt;
  return found->second;
}

}  // namespace quillary
