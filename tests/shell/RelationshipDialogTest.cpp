// The tree menu's "Relationship..." dialog.
#include <gtest/gtest.h>

#include <QListWidget>
#include <QMenu>
#include <QTest>

#include "shell/FakePrompts.h"
#include "shell/family/CRelationshipDlg.h"
#include "shell/family/FamilyMenu.h"
#include "testing/Catalogue.h"

namespace quillary {
namespace {

// Each row is name, moniker, mother and father: Cy is the child of Ann and Ben, who are themselves
// sister and brother. The catalogue is built once and lives to the end of the program, so record
// pointers stay valid across tests.
const support::Catalogue& Family() {
  static const support::Catalogue catalogue{{
      {"Mum", "1MUM", "", ""},
      {"Dad", "1DAD", "", ""},
      {"Ann", "2ANN", "1MUM", "1DAD"},
      {"Ben", "3BEN", "1MUM", "1DAD"},
      {"Cy", "4CYY", "2ANN", "3BEN"},
      {"Zed", "5ZED", "", ""},
  }};
  return catalogue;
}

// Walks the linked list and returns the first record with exactly this name, or null.
const CreatureRecord* Record(const std::string& name) {
  for (const CreatureRecord* r = Family().head; r; r = r->pNext)
    if (r->pszName == name) return r;
  return nullptr;
}

TEST(RelationshipDialog, ListsTheOthersByNameAndSaysHowTheyAreRelated) {
  CRelationshipDlg dialog(Family().head, Record("Ann"));
  EXPECT_EQ(dialog.windowTitle().toStdString(), "Relationship of Ann (2ANN)");
  QListWidget& others = dialog.others();
  std::vector<std::string> names;
  for (int row = 0; row < others.count(); ++row)
    names.push_back(others.item(row)->text().toStdString());
  EXPECT_EQ(names, (std::vector<std::string>{"Ben (3BEN)", "Cy (4CYY)", "Dad (1DAD)",
                                             "Grendel (Gren)", "Mum (1MUM)", "Zed (5ZED)"}))
      << "sorted by name, without Ann herself";

  // Typing a name's first letters goes to it.
  dialog.show();
  QTest::keyClicks(&others, "Cy");
  ASSERT_NE(others.currentItem(), nullptr);
  EXPECT_EQ(others.currentItem()->text().toStdString(), "Cy (4CYY)");
  // Ann's kinship with her child Cy is the mean of her kinship with herself, 0.5, and with Ben, a
  // full brother, 0.25: (0.5 + 0.25) / 2 = 0.375. Being both mother and aunt, she gets a line for
  // each.
  EXPECT_EQ(dialog.report().toStdString(),
            "Kinship 0.375\n"
            "Ann (2ANN) is Cy (4CYY)'s mother, 1 generation apart\n"
            "Ann (2ANN) is Cy (4CYY)'s aunt, through Mum (1MUM) and Dad (1DAD), 1 generation "
            "above Ann (2ANN) and 2 above Cy (4CYY)");
  // Zed has no parents in the table and is nobody's parent, so no path joins him to Ann.
  others.setCurrentRow(5);  // Zed
  EXPECT_EQ(dialog.report().toStdString(), "Kinship 0: not related.");
}

TEST(RelationshipDialog, OpensFromTheTreesMenu) {
  QTreeView tree;
  qt::LineageItemModel model;
  support::FakePrompts prompts;
  FamilyMenu menu(
      tree, model, files::HostFileSystem(), prompts, [] { return Family().head; },
      [] { return std::string(); });
  std::string report;
  // This stands in for the player while the dialog is open. The report is copied out here because
  // it is checked only after OpenRelationship has returned. The cast to a reference throws if
  // another kind of dialog comes up.
  prompts.onModal = [&](QDialog& d) {
    auto& dialog = dynamic_cast<CRelationshipDlg&>(d);
    dialog.others().setCurrentRow(0);  // Ann
    report = dialog.report().toStdString();
    return static_cast<int>(QDialog::Rejected);
  };
  menu.OpenRelationship(Record("Ben"));
  EXPECT_EQ(prompts.modalTitles, std::vector<std::string>{"Relationship of Ben (3BEN)"});
  EXPECT_EQ(report,
            "Kinship 0.25\nBen (3BEN) is Ann (2ANN)'s full brother, through Mum (1MUM) and Dad "
            "(1DAD), 1 generation above each");
}

}  // namespace
}  // namespace quillary
