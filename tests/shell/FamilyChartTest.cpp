// The tree's family menu, the family chart (real Graphviz, real Qt SVG) and the export.
#include <gtest/gtest.h>

#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QTreeView>
#include <functional>

#include "DemoInstallation.h"
#include "catalogue/GameInstallation.h"
#include "family/PopulationGraph.h"
#include "platform/files/FileSystem.h"
#include "shell/CLineageDlg.h"
#include "shell/FakePrompts.h"
#include "shell/family/CFamilyChartDlg.h"
#include "support/FileText.h"
#include "support/SystemReasons.h"
#include "support/TempDir.h"
#include "testing/Catalogue.h"
#include "testing/Installations.h"
#include "testing/MemoryRegistry.h"

namespace quillary {
namespace {

std::size_t Count(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

std::vector<std::string> Actions(QMenu& menu, bool enabledOnly = false) {
  std::vector<std::string> texts;
  for (const QAction* action : menu.actions())
    if (!enabledOnly || action->isEnabled()) texts.push_back(action->text().toStdString());
  return texts;
}

class FamilyChartTest : public ::testing::Test {
 protected:
  support::TempDir dir;
  demo::DemoPaths demo = demo::WriteDemoPrefix(dir / "prefix", demo::DemoPopulation());
  MemoryRegistry registry;
  std::vector<Installation> installations;
  support::FakePrompts prompts;
  std::unique_ptr<CLineageDlg> window;

  FamilyChartTest() {
    registry.SetValue(kGameKey, kMainDirectoryValue, demo.mainDir.string() + "/");
    installations = support::InstallationsIn(registry, files::HostFileSystem());
    window = std::make_unique<CLineageDlg>(installations, files::HostFileSystem(), prompts);
    window->OnInitDialog();
    window->RunUntilLoaded();
  }
  FamilyMenu& Menu() { return window->familyMenu(); }

  // The first item of the tree, depth first, for which `wanted` holds.
  QModelIndex FindItem(const std::function<bool(const QModelIndex&)>& wanted) {
    const QAbstractItemModel& model = window->treeModel();
    std::function<QModelIndex(const QModelIndex&, int)> walk = [&](const QModelIndex& parent,
                                                                   int depth) -> QModelIndex {
      for (int row = 0; row < model.rowCount(parent); ++row) {
        const QModelIndex item = model.index(row, 0, parent);
        if (wanted(item)) return item;
        if (depth < 3)
          if (const QModelIndex found = walk(item, depth + 1); found.isValid()) return found;
      }
      return {};
    };
    return walk({}, 0);
  }
};

TEST_F(FamilyChartTest, TheMenuOffersAChartOfTheCreatureUnderItAndTheExport) {
  const QModelIndex top = window->treeModel().index(0, 0);
  ASSERT_TRUE(top.isValid());
  auto menu = Menu().MenuFor(top);
  EXPECT_EQ(Actions(*menu, true), (std::vector<std::string>{"Family Chart...", "Relationship...",
                                                            "Export Family Tree..."}));
  const CreatureRecord* record = Menu().RecordAt(top);
  ASSERT_NE(record, nullptr);
  EXPECT_NE(top.data().toString().toStdString().find(record->pszName), std::string::npos);

  // A parent's item is that parent's record; a parent no record has offers no chart.
  const QModelIndex mother = FindItem([](const QModelIndex& i) {
    return i.parent().isValid() && i.data().toString().startsWith("Mother: ") &&
           !i.data().toString().contains("<Unknown>");
  });
  ASSERT_TRUE(mother.isValid());
  ASSERT_NE(Menu().RecordAt(mother), nullptr);
  EXPECT_EQ(mother.data().toString().toStdString(), "Mother: " + Menu().RecordAt(mother)->pszName);
  const QModelIndex unknown =
      FindItem([&](const QModelIndex& i) { return i.parent().isValid() && !Menu().RecordAt(i); });
  ASSERT_TRUE(unknown.isValid());
  EXPECT_EQ(Actions(*Menu().MenuFor(unknown), true),
            std::vector<std::string>{"Export Family Tree..."});
  EXPECT_EQ(Actions(*Menu().MenuFor({}), true), std::vector<std::string>{"Export Family Tree..."});

  // In the descendant view too, each item is its creature.
  window->ShowDescendants();
  const QModelIndex child = FindItem([](const QModelIndex& i) { return i.parent().isValid(); });
  ASSERT_TRUE(child.isValid());
  ASSERT_NE(Menu().RecordAt(child), nullptr);
  EXPECT_EQ(child.data().toString().toStdString(), Menu().RecordAt(child)->pszName);
}

TEST_F(FamilyChartTest, TheChartFollowsTheGenerationsZoomsAndSaves) {
  // A creature with parents and children.
  const PopulationGraph graph(window->m_pFirstCreature);
  const CreatureRecord* focus = nullptr;
  for (const auto& c : graph.creatures())
    if (c.known() && c.mother != PopulationGraph::kNone && !c.parentOf.empty())
      focus = c.records[0];
  ASSERT_NE(focus, nullptr);
  const std::uint32_t self = *graph.CreatureOf(focus);

  bool ran = false;
  prompts.onModal = [&](QDialog& dialog) -> int {
    ran = true;
    auto& chart = dynamic_cast<CFamilyChartDlg&>(dialog);
    EXPECT_EQ(chart.windowTitle().toStdString(), "Family Chart of " + focus->pszName);
    EXPECT_EQ(chart.ancestorGenerations().value(), 3);
    EXPECT_EQ(chart.descendantGenerations().value(), 3);
    EXPECT_EQ(chart.shownCreatures(), graph.Neighbourhood(self, 3, 3).size());
    EXPECT_EQ(Count(chart.svg(), "class=\"node\""), chart.shownCreatures()) << "each creature once";
    EXPECT_NE(chart.svg().find(">" + focus->pszName + "<"), std::string::npos);

    chart.ancestorGenerations().setValue(0);
    chart.descendantGenerations().setValue(0);
    EXPECT_EQ(Count(chart.svg(), "class=\"node\""), 1u);
    chart.ancestorGenerations().setValue(1);
    EXPECT_EQ(chart.shownCreatures(), graph.Neighbourhood(self, 1, 0).size());

    chart.ZoomBy(2.0);
    EXPECT_DOUBLE_EQ(chart.zoom(), 2.0);
    prompts.saveAs = qt::SaveChoice{(dir / "chart.svg").string(), 0};
    chart.SaveAs();
    EXPECT_EQ(support::ReadText(dir / "chart.svg"), chart.svg());
    prompts.saveAs = qt::SaveChoice{(dir / "chart.png").string(), 1};
    chart.SaveAs();
    const QImage png(QString::fromStdString((dir / "chart.png").string()), "PNG");
    EXPECT_FALSE(png.isNull());
    EXPECT_GT(png.width(), 100) << "drawn at the zoom shown";
    prompts.saveAs = qt::SaveChoice{(dir / "no such folder" / "chart.svg").string(), 0};
    chart.SaveAs();
    // The specified sentence, then the system's reason.
    const std::string target = (dir / "no such folder" / "chart.svg").string();
    EXPECT_EQ(prompts.messages.back(), "The chart could not be saved as " + target +
                                           ". Could not write " + target + ": " +
                                           support::NoSuchFolderReason() + ".");
    return static_cast<int>(QDialog::Accepted);
  };
  Menu().OpenChart(focus);
  EXPECT_TRUE(ran);
  EXPECT_EQ(prompts.modalTitles.back(), "Family Chart of " + focus->pszName);
}

TEST_F(FamilyChartTest, ALargeFamilyIsCutToItsNearestAndSaysSo) {
  std::vector<support::Creature> creatures{{"Matriarch", "0MAT", "", ""}};
  for (int i = 0; i < 450; ++i)
    creatures.push_back({"Child" + std::to_string(i), 'C' + std::to_string(i), "0MAT", ""});
  const support::Catalogue catalogue(creatures);
  CFamilyChartDlg chart(catalogue.head, catalogue.head, files::HostFileSystem(), prompts);
  EXPECT_EQ(chart.shownCreatures(), kMaxChartCreatures);
  EXPECT_FALSE(chart.svg().empty());
  const auto notes = chart.findChildren<QLabel*>();
  bool said = false;
  for (const QLabel* label : notes)
    said |= label->text().startsWith("The 400 nearest of 451 creatures");
  EXPECT_TRUE(said);
}

TEST_F(FamilyChartTest, TheExportWritesGedcomOrDotByTheTypeChosen) {
  prompts.saveAs = qt::SaveChoice{(dir / "family.ged").string(), 0};
  Menu().ExportFamilyTree();
  const std::string gedcom = support::ReadText(dir / "family.ged");
  EXPECT_TRUE(gedcom.starts_with("0 HEAD\n")) << gedcom.substr(0, 40);
  EXPECT_TRUE(gedcom.ends_with("0 TRLR\n"));
  prompts.saveAs = qt::SaveChoice{(dir / "family.dot").string(), 1};
  Menu().ExportFamilyTree();
  EXPECT_TRUE(support::ReadText(dir / "family.dot").starts_with("digraph population {"));
  EXPECT_TRUE(prompts.messages.empty());

  prompts.saveAs = std::nullopt;  // cancelled
  Menu().ExportFamilyTree();
  prompts.saveAs = qt::SaveChoice{(dir / "missing" / "family.ged").string(), 0};
  Menu().ExportFamilyTree();
  const std::string target = (dir / "missing" / "family.ged").string();
  EXPECT_EQ(prompts.messages, std::vector<std::string>{"The family tree could not be saved as " +
                                                       target + ". Could not write " + target +
                                                       ": " + support::NoSuchFolderReason() + "."});
  EXPECT_EQ(prompts.saveTitles.size(), 4u);
}

}  // namespace
}  // namespace quillary
