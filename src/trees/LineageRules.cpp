#include "trees/LineageRules.h"

#include <algorithm>

#include "text/CaseFold.h"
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

// The next code point of UTF-8 `s` at `i`, its case folded as the Windows-1252 letters fold.
char32_t NextFolded(std::string_view s, std::size_t& i) {
  const auto b0 = static_cast<unsigned char>(s[i]);
  char32_t cp = b0;
  std::size_t length = 1;
  if (b0 >= 0xC0 && b0 < 0xE0 && i + 1 < s.size()) {
    cp = ((b0 & 0x1F) << 6) | (s[i + 1] & 0x3F), length = 2;
  } else if (b0 >= 0xE0 && b0 < 0xF0 && i + 2 < s.size()) {
    cp = ((b0 & 0x0F) << 12) | ((s[i + 1] & 0x3F) << 6) | (s[i + 2] & 0x3F), length = 3;
  } else if (b0 >= 0xF0 && i + 3 < s.size()) {
    cp = ((b0 & 0x07) << 18) | ((s[i + 1] & 0x3F) << 12) | ((s[i + 2] & 0x3F) << 6) |
         (s[i + 3] & 0x3F),
    length = 4;
  }
  i += length;
  if (cp < 0x100) return FoldCase(static_cast<unsigned char>(cp));
  switch (cp) {
    case 0x0160:
      return 0x0161;  // S caron
    case 0x0152:
      return 0x0153;  // OE
    case 0x017D:
      return 0x017E;  // Z caron
    case 0x0178:
      return 0x00FF;  // Y diaeresis
    default:
      return cp;
  }
}

}  // namespace

void ComposeCreatureLabel(std::string& label, const CreatureRecord& record, bool showFileNames) {
  label.clear();
  AppendName(label, record.pszName);
  if (showFileNames) {
    label += " [";
    AppendFileSystemTextAsUtf8(label, record.pszFilePath);
    label += "]";
  }
  CutToLimit(label);
}

void ComposeParentLabel(std::string& label, AncestorKind kind, const CreatureRecord* parent,
                        std::string_view identifier) {
  label = kind == AncestorKind::kMother ? "Mother: " : "Father: ";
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
  return !(record.pMother && EqualsNoCase(record.pMother->pszGenomeId, record.pszGenomeId));
}

bool ShowsFatherItem(const CreatureRecord& record) {
  return !(record.pFather && EqualsNoCase(record.pFather->pszGenomeId, record.pszGenomeId));
}

bool LabelLess(std::string_view a, std::string_view b) {
  std::size_t i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    const char32_t x = NextFolded(a, i);
    const char32_t y = NextFolded(b, j);
    if (x != y) return x < y;
  }
  return i >= a.size() && j < b.size();
}

std::vector<const CreatureRecord*> TopLevelOrder(const CreatureRecord* first) {
  struct Entry {
    std::string label;
    const CreatureRecord* record;
  };
  std::vector<Entry> entries;
  for (const CreatureRecord* r = first; r; r = r->pNext) {
    Entry e{{}, r};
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
    if (father != mother) byParent[father].push_back(i);
  }
  begins_.reserve(records_.size() + 1);
  begins_.push_back(0);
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
