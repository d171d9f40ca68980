#pragma once

#include <QMenu>
#include <QObject>
#include <QTreeView>
#include <functional>
#include <memory>

#include "catalogue/CreatureRecord.h"
#include "platform/files/FileSystem.h"
#include "qt/LineageItemModel.h"
#include "qt/ShellPrompts.h"

namespace quillary {

inline constexpr std::string_view kFamilyChartText = "Family Chart...";
inline constexpr std::string_view kExportFamilyTreeText = "Export Family Tree...";

// The tree's right-click menu, beside the window's own controls: "Family Chart..." for the
// creature under the pointer (when this build has the chart), "Relationship..." for how it is
// related to another, and "Export Family Tree..." for the whole population, as GEDCOM or DOT by
// the file type chosen. A right-click leaves the selection as it is.
class FamilyMenu final : public QObject {
 public:
  using Catalogue = std::function<const CreatureRecord*()>;
  // The main directory the catalogue was read from: the files name their exports relative to it.
  using MainDirectory = std::function<std::string()>;
  FamilyMenu(QTreeView& tree, qt::LineageItemModel& model, files::FileSystem& files,
             qt::ShellPrompts& prompts, Catalogue catalogue, MainDirectory mainDirectory);

  // The menu for the item at `index` (none: the tree's background).
  std::unique_ptr<QMenu> MenuFor(const QModelIndex& index);
  // The record an item shows; null for a parent no record has.
  const CreatureRecord* RecordAt(const QModelIndex& index) const;

  void OpenChart(const CreatureRecord* record);
  // How `record`'s creature is related to another, chosen in the dialog.
  void OpenRelationship(const CreatureRecord* record);
  void ExportFamilyTree();

 private:
  QTreeView& tree_;
  qt::LineageItemModel& model_;
  files::FileSystem& files_;
  qt::ShellPrompts& prompts_;
  Catalogue catalogue_;
  MainDirectory mainDirectory_;
};

}  // namespace quillary
