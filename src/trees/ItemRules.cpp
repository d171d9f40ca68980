/*
 * Composes the item labels of both views and decides which parent items appear. Both composers cut
 * only after the last piece is added, so the byte limit covers the whole label and a long one can
 * lose its closing bracket.
 */
#include "trees/ItemRules.h"

#include "platform/files/FileSystem.h"
#include "text/CaseFold.h"
#include "text/Utf8.h"

namespace quillary {

namespace {

// The prefix is a view into `label` itself, so only its size is taken and the string is shortened
// in place.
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
  // A null parent still gets an item; only a linked one with the same identifier, letter case
  // aside, is left out.
  return !(record.pMother && EqualsNoCase(record.pMother->pszGenomeId, record.pszGenomeId));
}

bool ShowsFatherItem(const CreatureRecord& record) {
  return !(record.pFather && EqualsNoCase(record.pFather->pszGenomeId, record.pszGenomeId));
}

}  // namespace quillary
