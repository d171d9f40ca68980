// The tree's family menu, the family chart (real Graphviz, real Qt SVG) and the export.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QScrollBar>
#ifdef QUILLARY_QT_SVG
#include <QSvgRenderer>
#endif
#include <QTreeView>
#include <algorithm>
#include <cstdio>
#include <functional>

#include "DemoInstallation.h"
#include "catalogue/GameInstallation.h"
#include "family/PopulationGraph.h"
#include "kinship/Kinship.h"
#include "kinship/Relationship.h"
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

// Checks the lineage window's family menu, the chart dialog it opens and the family tree export,
// mostly against a demo installation written to a temporary folder. The fixture finds that
// installation through an in-memory registry and loads it fully before a test reads the tree.
// Dialogs and file choosers go through FakePrompts, so a test sets its answer first, starts the
// action, and then reads the files written and the messages recorded. Two tests build the chart
// directly from small catalogues, where the expected nodes and edges can be counted by hand.
std::size_t Count(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  // The search resumes one character after each match, so overlapping matches count too: "aa" is
  // found twice in "aaa".
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// `path` with the platform's separator, as the walk makes paths.
std::string Native(std::string path) {
  // Where the separator is already '/', this changes nothing, so the tests can spell their paths
  // one way.
  std::replace(path.begin(), path.end(), '/', files::kSeparator);
  return path;
}

// The texts come in menu order. With enabledOnly, a greyed item counts as not offered, which is
// how the tests tell a creature with a record from one without.
std::vector<std::string> Actions(QMenu& menu, bool enabledOnly = false) {
  std::vector<std::string> texts;
  for (const QAction* action : menu.actions())
    if (!enabledOnly || action->isEnabled()) texts.push_back(action->text().toStdString());
  return texts;
}

class FamilyChartTest : public ::testing::Test {
 protected:
  support::TempDir dir;
  // Written to disk while the fixture is being built, so dir has to be declared above it.
  demo::DemoPaths demo = demo::WriteDemoPrefix(dir / "prefix", demo::DemoPopulation());
  MemoryRegistry registry;
  std::vector<Installation> installations;
  support::FakePrompts prompts;
  std::unique_ptr<CLineageDlg> window;

  FamilyChartTest() {
    // The registry value must be there before InstallationsIn looks for it. It ends in '/', which
    // is why the tooltip check below skips separators after the folder's name.
    registry.SetValue(kGameKey, kMainDirectoryValue, demo.mainDir.string() + "/");
    installations = support::InstallationsIn(registry, files::HostFileSystem());
    window = std::make_unique<CLineageDlg>(installations, files::HostFileSystem(), prompts);
    window->OnInitDialog();
    // The tests read the tree at once, so loading has to be finished before the constructor
    // returns.
    window->RunUntilLoaded();
  }
  FamilyMenu& Menu() { return window->familyMenu(); }

  // The first item of the tree, depth first, for which `wanted` holds.
  QModelIndex FindItem(const std::function<bool(const QModelIndex&)>& wanted) {
    const QAbstractItemModel& model = window->treeModel();
    // A std::function, because the lambda has to call itself by name.
    std::function<QModelIndex(const QModelIndex&, int)> walk = [&](const QModelIndex& parent,
                                                                   int depth) -> QModelIndex {
      for (int row = 0; row < model.rowCount(parent); ++row) {
        const QModelIndex item = model.index(row, 0, parent);
        if (wanted(item)) return item;
        // Top-level items are depth 0, so four levels are searched, 0 to 3, and a deep ancestry
        // cannot make the walk long. If nothing matches, the index returned is invalid, and
        // callers check for that.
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
  // A search and not an equality: only the name's presence in a top-level label is required.
  EXPECT_NE(top.data().toString().toStdString().find(record->pszName), std::string::npos);

  // A parent's item is that parent's record; a parent no record has offers no chart.
  const QModelIndex mother = FindItem([](const QModelIndex& i) {
    return i.parent().isValid() && i.data().toString().startsWith("Mother: ") &&
           !i.data().toString().contains("<Unknown>");
  });
  ASSERT_TRUE(mother.isValid());
  ASSERT_NE(Menu().RecordAt(mother), nullptr);
  EXPECT_EQ(mother.data().toString().toStdString(), "Mother: " + Menu().RecordAt(mother)->pszName);
  // The first nested item for which RecordAt gives null, whichever parent it stands for.
  const QModelIndex unknown =
      FindItem([&](const QModelIndex& i) { return i.parent().isValid() && !Menu().RecordAt(i); });
  ASSERT_TRUE(unknown.isValid());
  EXPECT_EQ(Actions(*Menu().MenuFor(unknown), true),
            std::vector<std::string>{"Export Family Tree..."});
  // An invalid index stands for no item at all; the export does not depend on one and stays
  // enabled.
  EXPECT_EQ(Actions(*Menu().MenuFor({}), true), std::vector<std::string>{"Export Family Tree..."});

  // In the descendant view too, each item is its creature.
  window->ShowDescendants();
  // Looked up afresh after the change of view, since an index found in the ancestor view says
  // nothing about this one. Labels here are the bare name, without a "Mother: " prefix.
  const QModelIndex child = FindItem([](const QModelIndex& i) { return i.parent().isValid(); });
  ASSERT_TRUE(child.isValid());
  ASSERT_NE(Menu().RecordAt(child), nullptr);
  EXPECT_EQ(child.data().toString().toStdString(), Menu().RecordAt(child)->pszName);
}

TEST_F(FamilyChartTest, TheChartFollowsTheGenerationsZoomsAndSaves) {
  // A creature with parents and children.
  const PopulationGraph graph(window->m_pFirstCreature);
  // The loop does not stop at the first match, so the last creature that fits is used. It needs a
  // record, a mother and at least one child, so that both generation boxes have something to act
  // on.
  const CreatureRecord* focus = nullptr;
  for (const auto& c : graph.creatures())
    if (c.known() && c.mother != PopulationGraph::kNone && !c.parentOf.empty()) focus = c.record;
  ASSERT_NE(focus, nullptr);
  // The creature's number in the graph, which the drawing uses in its node ids: number 12 is drawn
  // as "c12".
  const std::uint32_t self = *graph.CreatureOf(focus);

  // The checks below sit in a callback that would be skipped silently if no dialog opened; this
  // flag makes that a failure.
  bool ran = false;
  // Runs inside OpenChart, through RunModal, while the dialog still exists. The checks are EXPECT
  // and not ASSERT, because ASSERT returns without a value and this lambda must return an int.
  prompts.onModal = [&](QDialog& dialog) -> int {
    ran = true;
    auto& chart = dynamic_cast<CFamilyChartDlg&>(dialog);
    EXPECT_EQ(chart.windowTitle().toStdString(), "Family Chart of " + focus->pszName);
    EXPECT_EQ(chart.ancestorGenerations().value(), 3);
    EXPECT_EQ(chart.descendantGenerations().value(), 3);
    const auto nearby = graph.Neighbourhood(self, 3, 3);
    EXPECT_EQ(chart.shownCreatures(), nearby.size());
    // The closing quote after the number keeps "c1" from also matching "c12".
    for (const std::uint32_t c : nearby)
      EXPECT_EQ(Count(chart.svg(), "<g id=\"c" + std::to_string(c) + "\" class=\"node\">"), 1u)
          << "each creature once";
    EXPECT_NE(chart.svg().find("<title>cluster_legend</title>"), std::string::npos);
    EXPECT_NE(chart.svg().find(">" + focus->pszName + "<"), std::string::npos);

    // The tooltip names the creature's identifier and its file, relative to the main directory.
    const QRect box = chart.NodeRect(self);
    EXPECT_FALSE(box.isEmpty());
    // "Creatures" is nine letters long, so the search for the first non-separator starts just
    // behind it: "/p/Creatures/a.exp" has it at 3, a separator at 12, and gives "a.exp".
    const std::string& path = focus->pszFilePath;
    // The main directory, ".../Creatures", as the registry gives it, with its separators.
    const std::string relative =
        path.substr(path.find_first_not_of("/\\", path.find("Creatures") + 9));
    // Then its inbreeding coefficient.
    const kinship::Pedigree pedigree = kinship::PedigreeOf(graph);
    // Worked out here from the same graph, so the tooltip is compared with the coefficient itself
    // and not with a fixed number that depends on the demo family.
    kinship::Kinship coefficients(pedigree);
    EXPECT_EQ(chart.TooltipAt(box.center()),
              focus->pszGenomeId + "\n" + relative + "\nInbreeding F " +
                  kinship::DecimalText(coefficients.Inbreeding(self)));
    EXPECT_EQ(chart.TooltipAt(QPoint(-5, -5)), "");

    // Opened, and zoomed in, the chosen creature is in the middle of the view, as far as the
    // scroll bars reach.
    chart.show();
    // The layout and the scroll bars' ranges are settled only once the pending events have run.
    QApplication::processEvents();
    for (const double zoom : {1.0, 3.0}) {
      chart.ZoomBy(zoom);
      chart.CentreOnFocus();
      QApplication::processEvents();
      // Read again at each zoom, as the node's box grows and moves with the drawing.
      const QRect at = chart.NodeRect(self);
      QScrollArea& scroll = chart.scrollArea();
      for (QScrollBar* bar : {scroll.horizontalScrollBar(), scroll.verticalScrollBar()}) {
        const bool horizontal = bar == scroll.horizontalScrollBar();
        const int middle = horizontal ? at.center().x() : at.center().y();
        const int half =
            (horizontal ? scroll.viewport()->width() : scroll.viewport()->height()) / 2;
        // The bar's value is the view's left or top edge, hence the middle less half the view.
        // Near an edge the bar stops short: with middle 500, half 200 and maximum 250, the wanted
        // 300 becomes 250. Two pixels are allowed for rounding.
        EXPECT_NEAR(bar->value(), std::clamp(middle - half, 0, bar->maximum()), 2)
            << "zoom " << zoom << (horizontal ? " across" : " down");
      }
    }
    EXPECT_DOUBLE_EQ(chart.zoom(), 3.0);

    // With no generations either way, only the creature itself is left.
    chart.ancestorGenerations().setValue(0);
    chart.descendantGenerations().setValue(0);
    EXPECT_EQ(chart.shownCreatures(), 1u);
    chart.ancestorGenerations().setValue(1);
    EXPECT_EQ(chart.shownCreatures(), graph.Neighbourhood(self, 1, 0).size());

    // The number is the position of the chosen file type: 0 saves SVG, 1 saves PNG.
    prompts.saveAs = qt::SaveChoice{(dir / "chart.svg").string(), 0};
    chart.SaveAs();
    EXPECT_EQ(prompts.suggestedNames.back(), focus->pszName);
    EXPECT_EQ(support::ReadText(dir / "chart.svg"), chart.svg());
    prompts.saveAs = qt::SaveChoice{(dir / "chart.png").string(), 1};
    chart.SaveAs();
    const QImage png(QString::fromStdString((dir / "chart.png").string()), "PNG");
    EXPECT_FALSE(png.isNull());
    // 100% is a pixel a unit of the drawing's view box, as Qt SVG takes it.
    double width = 0, height = 0;
    const std::size_t viewBox = chart.svg().find("viewBox=\"");
    EXPECT_NE(viewBox, std::string::npos);
    // The view box is "x y width height"; the starred fields are read and dropped. From "0.00 0.00
    // 120.00 240.00" this takes 120 and 240, and the PNG should then be 240 by 480.
    std::sscanf(chart.svg().c_str() + viewBox, "viewBox=\"%*f %*f %lf %lf", &width, &height);
    // The zoom is still 3.0 here, so a picture saved at the screen's scale would be three times
    // the width and fail.
    EXPECT_NEAR(png.width(), 2 * width, 2) << "twice 100%, not the zoom";
    EXPECT_NEAR(png.height(), 2 * height, 2);
    // The parent folder does not exist, so the write has to fail and be reported.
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

TEST_F(FamilyChartTest, DescendantsComeWithTheirOtherParentsAndOneNameEach) {
  // Mab's children by two fathers; Ana and Cai full siblings. Mab exported twice: the file read
  // first (the list's last) names her, as the tree's links find her.
  const support::Catalogue catalogue{{
      {"<Un Named>", "1MAB", "", "", Native("/w/unregs/unreg8.exp")},
      {"Ana", "2ANA", "1MAB", "5DAD"},
      {"Bea", "3BEA", "1MAB", "6DAD"},
      {"Cai", "4CAI", "1MAB", "5DAD"},
      {"Dad", "5DAD", "", ""},
      {"Mab", "1mab", "", "", Native("/w/C1/Mab.exp")},
  }};
  const PopulationGraph graph(catalogue.head);
  // The creature charted is the catalogue's head, the "<Un Named>" export; the title still says
  // Mab, the name from her other export.
  CFamilyChartDlg chart(catalogue.head, catalogue.head, Native("/w"), files::HostFileSystem(),
                        prompts);
  EXPECT_EQ(chart.windowTitle().toStdString(), "Family Chart of Mab");
  const std::string& svg = chart.svg();
  // Numbers follow the rows above. 5 is missing because the sixth row is Mab's second export:
  // "1MAB" and "1mab" are one creature, drawn once as c0.
  for (const std::uint32_t c : {0u, 1u, 2u, 3u, 4u, 6u})  // 6: the unknown 6DAD
    EXPECT_EQ(Count(svg, "<g id=\"c" + std::to_string(c) + "\" class=\"node\">"), 1u) << c;
  EXPECT_EQ(Count(svg, "class=\"edge child\""), 3u + 1u) << "three children and the legend's";
  // One point for Ana and Cai, one for Bea.
  EXPECT_EQ(Count(svg, "<title>f0&#45;&gt;c"), 2u);
  // Graphviz escapes its edge titles, so this is "f1->c". Each pair of parents has its own point:
  // f0 joins Mab and Dad, f1 joins Mab and 6DAD.
  EXPECT_EQ(Count(svg, "<title>f1&#45;&gt;c"), 1u);
#ifdef QUILLARY_QT_SVG
  // The boxes the tooltips answer for are where the picture draws the creatures.
  QSvgRenderer drawn(QByteArray::fromStdString(svg));
  for (const std::uint32_t c : {0u, 6u}) {
    const QString id = QStringLiteral("c%1").arg(c);
    // boundsOnElement leaves out the transformations of the enclosing groups; transformForElement
    // brings the box into the picture's own coordinates, where it can be compared with NodeRect.
    const QRectF box = drawn.transformForElement(id).mapRect(drawn.boundsOnElement(id));
    // An empty NodeRect gives a scale of 0, which fails the check below.
    const double scale = chart.NodeRect(c).width() > 0
                             ? static_cast<double>(chart.NodeRect(c).width()) / box.width()
                             : 0;
    EXPECT_NEAR(scale, 1.0, 0.05) << c;
    EXPECT_NEAR(chart.NodeRect(c).center().x(), box.center().x(), 2) << c;
    EXPECT_NEAR(chart.NodeRect(c).center().y(), box.center().y(), 2) << c;
  }
#endif
  // One creature with two exports lists both files in catalogue order, relative to "/w", under the
  // identifier as the last row spells it.
  EXPECT_EQ(chart.TooltipAt(chart.NodeRect(0).center()),
            Native("1mab\nunregs/unreg8.exp\nC1/Mab.exp") + "\nInbreeding F 0");
  EXPECT_EQ(chart.TooltipAt(chart.NodeRect(6).center()),
            "6DAD\nNo exported file: named as a parent\nInbreeding F 0");
}

TEST_F(FamilyChartTest, ALargeFamilyIsCutToItsNearestAndSaysSo) {
  // One mother and 450 children make 451 creatures, all within one generation of the one charted,
  // so it is the limit on size that cuts the chart and not the generations.
  std::vector<support::Creature> creatures{{"Matriarch", "0MAT", "", ""}};
  for (int i = 0; i < 450; ++i)
    creatures.push_back({"Child" + std::to_string(i), 'C' + std::to_string(i), "0MAT", ""});
  const support::Catalogue catalogue(creatures);
  CFamilyChartDlg chart(catalogue.head, catalogue.head, "", files::HostFileSystem(), prompts);
  EXPECT_EQ(chart.shownCreatures(), kMaxChartCreatures);
  EXPECT_FALSE(chart.svg().empty());
  // The note is looked for by its text among all the dialog's labels. That text spells out 400, so
  // a change to kMaxChartCreatures has to be made here too.
  const auto notes = chart.findChildren<QLabel*>();
  bool said = false;
  for (const QLabel* label : notes)
    said |= label->text().startsWith("The 400 nearest of 451 creatures");
  EXPECT_TRUE(said);
}

TEST_F(FamilyChartTest, TheExportWritesGedcomOrDotByTheTypeChosen) {
  // As with the chart, the number is the file type's position: 0 writes GEDCOM, 1 writes DOT.
  prompts.saveAs = qt::SaveChoice{(dir / "family.ged").string(), 0};
  Menu().ExportFamilyTree();
  const std::string gedcom = support::ReadText(dir / "family.ged");
  EXPECT_TRUE(gedcom.starts_with("0 HEAD\n")) << gedcom.substr(0, 40);
  // A GEDCOM file opens with the HEAD record and closes with TRLR, so finding both shows that it
  // was written to its end.
  EXPECT_TRUE(gedcom.ends_with("0 TRLR\n"));
  prompts.saveAs = qt::SaveChoice{(dir / "family.dot").string(), 1};
  Menu().ExportFamilyTree();
  EXPECT_TRUE(support::ReadText(dir / "family.dot").starts_with("digraph population {"));
  EXPECT_TRUE(prompts.messages.empty());

  // A cancelled chooser must end the export quietly. The comparison of the whole message list
  // below covers this too: it allows the failed save's message and no other.
  prompts.saveAs = std::nullopt;  // cancelled
  Menu().ExportFamilyTree();
  prompts.saveAs = qt::SaveChoice{(dir / "missing" / "family.ged").string(), 0};
  Menu().ExportFamilyTree();
  const std::string target = (dir / "missing" / "family.ged").string();
  EXPECT_EQ(prompts.messages, std::vector<std::string>{"The family tree could not be saved as " +
                                                       target + ". Could not write " + target +
                                                       ": " + support::NoSuchFolderReason() + "."});
  // Four exports, each asking once: GEDCOM, DOT, the cancelled one and the failed one.
  EXPECT_EQ(prompts.saveTitles.size(), 4u);
  EXPECT_EQ(prompts.suggestedNames.back(), "family");
}

}  // namespace
}  // namespace quillary
