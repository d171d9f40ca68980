#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QEventLoop>
#include <QFontDatabase>
#include <QFontInfo>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSettings>
#include <QTimer>
#include <QTreeView>
#include <QTreeWidget>
#include <atomic>
#include <chrono>
#include <thread>

#include "DemoInstallation.h"
#include "ExpFileWriter.h"
#include "catalogue/GameInstallation.h"
#include "clinic/EggClinicRules.h"
#include "platform/files/FileSystem.h"
#include "qt/DialogBuilder.h"
#include "qt/LoadThread.h"
#include "qt/QtProgressBar.h"
#include "qt/resources/ResourceIds.h"
#include "shell/CLineageDlg.h"
#include "shell/FakePrompts.h"
#include "support/TempDir.h"
#include "testing/EagerViews.h"
#include "testing/ForwardingFileSystem.h"
#include "testing/Installations.h"
#include "testing/MemoryFileSystem.h"
#include "testing/MemoryRegistry.h"
#include "testing/RecordingWindow.h"

namespace quillary {
namespace {

using namespace quillary::resources;

// The status line's text each time it is painted: a load paints it as it goes.
class StatusWatcher final : public QObject {
 public:
  explicit StatusWatcher(QLabel* label) : label_(label) { label->installEventFilter(this); }
  std::vector<std::string> seen;
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) {
      // The tooltip holds the whole of a status text (none before the first).
      const std::string text = label_->toolTip().toStdString();
      if (!text.empty() && (seen.empty() || seen.back() != text)) seen.push_back(text);
    }
    return false;
  }

 private:
  QLabel* label_;
};

// The disk, made as slow as a big world: each file takes `delayMs` to open, so that the demo's
// few dozen creatures take a while to load. Counts the files opened.
class SlowDisk final : public files::ForwardingFileSystem {
 public:
  SlowDisk() : ForwardingFileSystem(files::HostFileSystem()) {}
  std::atomic<int> delayMs = 0;
  std::atomic<int> reads = 0;
  files::FileResult<std::unique_ptr<files::FileReader>> OpenRegularFile(
      const std::string& path) override {
    std::this_thread::sleep_for(std::chrono::milliseconds(delayMs.load()));
    ++reads;
    return ForwardingFileSystem::OpenRegularFile(path);
  }
};

// Runs the event loop until `done` holds; false if it still does not after a minute, so that a
// fault fails the test instead of hanging it.
bool RunUntil(const std::function<bool()>& done) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    QCoreApplication::processEvents();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

// The values a progress bar shows, in the order it paints them.
class BarWatcher final : public QObject {
 public:
  explicit BarWatcher(QProgressBar* bar) : bar_(bar) { bar->installEventFilter(this); }
  std::vector<int> shown;
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) shown.push_back(bar_->value());
    return false;
  }

 private:
  QProgressBar* bar_;
};

// The tree's items as MemoryTree renders them, without pictures: every item, through the
// model, whether the view has opened it or not.
std::string Render(const QTreeView& tree) {
  const QAbstractItemModel& model = *tree.model();
  std::string out;
  std::function<void(const QModelIndex&, int)> add = [&](const QModelIndex& parent, int depth) {
    for (int row = 0; row < model.rowCount(parent); ++row) {
      const QModelIndex item = model.index(row, 0, parent);
      out += std::string(2 * static_cast<std::size_t>(depth), ' ') +
             item.data().toString().toStdString() + "\n";
      add(item, depth + 1);
    }
  };
  add(QModelIndex(), 0);
  return out;
}

// The label of the top-level item at `row`.
std::string TopLabel(const QTreeView& tree, int row) {
  return tree.model()->index(row, 0).data().toString().toStdString();
}

class MainWindowTest : public ::testing::Test {
 protected:
  support::TempDir dir;
  demo::DemoPaths demo = demo::WriteDemoPrefix(dir / "prefix", demo::DemoPopulation());
  std::string mainDir = demo.mainDir.string();
  MemoryRegistry registry;
  std::vector<Installation> installations;
  support::FakePrompts prompts;
  SlowDisk files;
  std::unique_ptr<CLineageDlg> window;

  // The exported files below the main directory.
  int Entries() { return ScanExportDirectory(files::HostFileSystem(), mainDir, nullptr, nullptr); }
  // Reads slowly from now on; returns once the load has read a few files.
  void SlowDown() { files.delayMs = 20; }
  bool Loading() {
    return RunUntil([&] { return files.reads >= 3; });
  }
  void Register() {
    registry.SetValue(kGameKey, kMainDirectoryValue, mainDir + files::kSeparator);
    registry.SetValue(kGameKey, kGeneticsDirectoryValue,
                      demo.geneticsDir.string() + files::kSeparator);
  }
  void Open() {
    installations = support::InstallationsIn(registry, files::HostFileSystem());
    window = std::make_unique<CLineageDlg>(installations, files, prompts);
  }
  template <typename T>
  T* Control(int id) {
    return qobject_cast<T*>(window->GetDlgItem(id));
  }
  QTreeView& Tree() { return *Control<QTreeView>(kTree); }
  std::string Status() { return Control<QLabel>(kStatusLine)->toolTip().toStdString(); }

  // The view of the window's catalogue as the eager views build it, with file names as the
  // window's option has them.
  std::string Expected(bool descendants) {
    const bool fileNames = g_bShowFileNames != 0;
    return (descendants ? support::DescendantTree(window->m_pFirstCreature, fileNames)
                        : support::AncestorTree(window->m_pFirstCreature, fileNames))
        .Render(false);
  }
};

TEST_F(MainWindowTest, StartUpWithTheGamesKeyLoadsAndShowsTheAncestors) {
  Register();
  Open();
  EXPECT_EQ(Control<QLabel>(kStatusLine)->text().toStdString(), "c:\\program files\\creatures");
  StatusWatcher watcher(Control<QLabel>(kStatusLine));
  window->OnInitDialog();
  window->RunUntilLoaded();
  EXPECT_TRUE(window->isVisible());
  EXPECT_EQ(watcher.seen, (std::vector<std::string>{"Loading ...", mainDir}));
  EXPECT_EQ(window->m_szMainDir, mainDir);
  EXPECT_EQ(window->m_szGeneticsDir, demo.geneticsDir.string() + files::kSeparator);
  EXPECT_TRUE(Control<QRadioButton>(kAncestorsButton)->isChecked());
  EXPECT_FALSE(Control<QRadioButton>(kDescendantsButton)->isChecked());
  EXPECT_EQ(Render(Tree()), Expected(false));
  EXPECT_EQ(Tree().model()->rowCount(), static_cast<int>(demo::DemoPopulation().size()) + 1);
  const auto* bar = Control<QProgressBar>(kProgressBar);
  EXPECT_EQ(bar->minimum(), 0);
  EXPECT_EQ(bar->maximum(), 8);
  EXPECT_EQ(bar->value(), 0);
  EXPECT_TRUE(prompts.messages.empty());
  EXPECT_FALSE(Tree().model()->index(0, 0).data(Qt::DecorationRole).value<QIcon>().isNull())
      << "the tree pictures are attached";
}

// A world under folders named in Cyrillic, Polish and Japanese is read whole, and the status
// line and the file names show its path as it is, with the system's separators.
TEST_F(MainWindowTest, AWorldUnderFoldersNamedInAnyScriptIsReadAndShownWhole) {
  const auto utf8 = [](const std::filesystem::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
  };
  const demo::DemoPaths world = demo::WriteDemoPrefix(
      dir / std::filesystem::path(u8"Норны Zażółć 生物"), demo::DemoPopulation());
  mainDir = utf8(world.mainDir);
  registry.SetValue(kGameKey, kMainDirectoryValue, mainDir + files::kSeparator);
  Open();
  window->OnInitDialog();
  window->RunUntilLoaded();
  EXPECT_EQ(Status(), mainDir);
  EXPECT_EQ(Tree().model()->rowCount(), static_cast<int>(demo::DemoPopulation().size()) + 1);
  Control<QCheckBox>(kFileNamesBox)->click();
  window->RunUntilLoaded();
  const std::string label = TopLabel(Tree(), 1);
  EXPECT_NE(label.find(" [" + mainDir + files::kSeparator), std::string::npos) << label;
  EXPECT_EQ(label.find(files::kSeparator == '\\' ? '/' : '\\'), std::string::npos) << label;
  Control<QCheckBox>(kFileNamesBox)->click();
  window->RunUntilLoaded();
}

// Several installations: the player is asked once which, the choice is remembered while that
// installation is there, and the folder browser's side bar holds every main directory.
TEST_F(MainWindowTest, SeveralInstallationsAreAskedAboutOnceAndTheChoiceKept) {
  QSettings().remove(QString::fromUtf8(kInstallationSetting.data()));
  const std::filesystem::path second = dir / "second world";
  std::filesystem::create_directories(second);
  MemoryRegistry other;
  other.SetValue(RegistryRoot::kCurrentUser, kAlbianYearsGameKey, kMainDirectoryValue,
                 second.string() + files::kSeparator);
  Register();
  installations = support::InstallationsIn(registry, files::HostFileSystem(), "/prefixes/one");
  auto more = support::InstallationsIn(other, files::HostFileSystem(), "/prefixes/two");
  installations.push_back(std::move(more.front()));

  prompts.installation = std::nullopt;  // cancelled: the first, and asked again next time
  window = std::make_unique<CLineageDlg>(installations, files::HostFileSystem(), prompts);
  window->OnInitDialog();
  EXPECT_EQ(window->m_szMainDir, mainDir) << "the load drops the trailing separator";
  ASSERT_EQ(prompts.installationLists.size(), 1u);
  const auto& rows = prompts.installationLists[0];
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[1].kind, "wine");
  EXPECT_EQ(rows[1].prefix, "/prefixes/two");
  EXPECT_EQ(rows[1].mainDirectory, second.string() + files::kSeparator);

  prompts.installation = 1;
  for (int run = 0; run < 2; ++run) {
    window = std::make_unique<CLineageDlg>(installations, files::HostFileSystem(), prompts);
    window->OnInitDialog();
    EXPECT_EQ(window->installation(), &installations[1]) << run;
    EXPECT_EQ(window->m_szMainDir, second.string()) << run;
  }
  EXPECT_EQ(prompts.installationLists.size(), 2u) << "asked once more, then remembered";

  prompts.folder = std::nullopt;
  window->OnBrowse();
  for (const auto& installation : installations)
    EXPECT_NE(std::find(prompts.browsePlaces.begin(), prompts.browsePlaces.end(),
                        installation.game.directories.mainDirectory),
              prompts.browsePlaces.end());

  // Once the remembered one is gone, the player is asked again.
  installations.pop_back();
  installations.push_back(std::move(
      support::InstallationsIn(other, files::HostFileSystem(), "/prefixes/three").front()));
  prompts.installation = 0;
  window = std::make_unique<CLineageDlg>(installations, files::HostFileSystem(), prompts);
  window->OnInitDialog();
  EXPECT_EQ(prompts.installationLists.size(), 3u);
  EXPECT_EQ(window->m_szMainDir, mainDir);
  QSettings().remove(QString::fromUtf8(kInstallationSetting.data()));
}

// The player's own chooser: one row per installation, its kind, prefix and main directory;
// the row picked, or nothing when cancelled.
TEST(InstallationChooser, ListsEachInstallationAndGivesThePick) {
  qt::QtShellPrompts prompts;
  const std::vector<qt::InstallationRow> rows = {
      {"steam", "/home/p/.local/share/Steam/steamapps/compatdata/1818340/pfx",
       "/home/p/.local/share/Steam/steamapps/compatdata/1818340/pfx/drive_c/GOG Games/Creatures/"},
      {"wine", "/home/p/.wine", "/home/p/.wine/drive_c/Program Files (x86)/Creatures/"}};
  for (const bool accept : {true, false}) {
    std::vector<std::vector<std::string>> shown;
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&] {
      auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
      auto* list = dialog ? dialog->findChild<QTreeWidget*>() : nullptr;
      if (!list) return;
      answer.stop();
      for (int row = 0; row < list->topLevelItemCount(); ++row) {
        std::vector<std::string> columns;
        for (int column = 0; column < list->columnCount(); ++column) {
          columns.push_back(list->topLevelItem(row)->text(column).toStdString());
          EXPECT_EQ(list->topLevelItem(row)->toolTip(column), list->topLevelItem(row)->text(column))
              << "the whole path under the pointer";
        }
        shown.push_back(columns);
      }
      // Long paths scroll rather than lose the end that tells the installations apart.
      for (int column = 0; column < list->columnCount(); ++column)
        EXPECT_GE(list->header()->sectionSize(column),
                  static_cast<QAbstractItemView*>(list)->sizeHintForColumn(column))
            << "column " << column << " is cut";
      list->setCurrentItem(list->topLevelItem(1));
      accept ? dialog->accept() : dialog->reject();
    });
    answer.start(10);
    const auto picked = prompts.ChooseInstallation(nullptr, kChooseInstallationTitle, rows);
    EXPECT_EQ(picked, accept ? std::optional<std::size_t>(1) : std::nullopt);
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0],
              (std::vector<std::string>{rows[0].kind, rows[0].prefix, rows[0].mainDirectory}));
    EXPECT_EQ(shown[1][1], "/home/p/.wine");
  }
}

TEST_F(MainWindowTest, StartUpWithoutTheKeyAsksForAFolder) {
  Open();
  window->OnInitDialog();
  window->RunUntilLoaded();
  EXPECT_EQ(prompts.messages, std::vector<std::string>{std::string(kWorldNotDetected)});
  EXPECT_EQ(prompts.browseTitles,
            std::vector<std::string>{"Select directory containing .exp files"});
  // Cancelled: nothing loaded.
  EXPECT_EQ(Status(), "Registered path not found");
  EXPECT_EQ(Tree().model()->rowCount(), 0);
  EXPECT_FALSE(Control<QRadioButton>(kAncestorsButton)->isChecked());
  EXPECT_FALSE(Control<QRadioButton>(kDescendantsButton)->isChecked());
  // Eggs with nothing loaded.
  Control<QPushButton>(kEggsButton)->click();
  EXPECT_EQ(prompts.messages.back(), kNoNornsText);

  // A folder chosen: it is loaded; the genetics directory stays empty, so Eggs refuses.
  prompts.folder = mainDir;
  Control<QPushButton>(kBrowseButton)->click();
  window->RunUntilLoaded();
  EXPECT_EQ(Status(), mainDir);
  EXPECT_EQ(Render(Tree()), Expected(false));
  Control<QPushButton>(kEggsButton)->click();
  EXPECT_EQ(prompts.messages.back(), kNoGeneticsLabText);
  EXPECT_TRUE(prompts.modalTitles.empty());
}

TEST_F(MainWindowTest, ViewButtonsFileNamesAndUpdate) {
  Register();
  Open();
  window->OnInitDialog();
  window->RunUntilLoaded();
  Control<QRadioButton>(kDescendantsButton)->click();
  EXPECT_EQ(Render(Tree()), Expected(true));
  EXPECT_FALSE(Control<QRadioButton>(kAncestorsButton)->isChecked());

  // File Names while the descendant view is shown: a reload, ending in the ancestor view.
  Control<QCheckBox>(kFileNamesBox)->click();
  window->RunUntilLoaded();
  EXPECT_EQ(g_bShowFileNames, 1);
  EXPECT_TRUE(Control<QRadioButton>(kAncestorsButton)->isChecked());
  EXPECT_EQ(Render(Tree()), Expected(false));
  EXPECT_NE(TopLabel(Tree(), 1).find(" [" + mainDir), std::string::npos);

  // A main directory with nothing in it: only the status line changes, but the flag did.
  const std::string before = Render(Tree());
  const CreatureRecord* catalogue = window->m_pFirstCreature;
  std::filesystem::create_directory(dir / "empty");
  window->m_szMainDir = (dir / "empty").string();
  Control<QCheckBox>(kFileNamesBox)->click();
  window->RunUntilLoaded();
  EXPECT_EQ(g_bShowFileNames, 0);
  EXPECT_EQ(Status(), "No exported Norn files found");
  EXPECT_EQ(Render(Tree()), before);
  EXPECT_EQ(window->m_pFirstCreature, catalogue);
  Control<QRadioButton>(kAncestorsButton)->click();
  EXPECT_EQ(TopLabel(Tree(), 1).find(" ["), std::string::npos);

  window->m_szMainDir = mainDir;
  Control<QPushButton>(kUpdateButton)->click();
  window->RunUntilLoaded();
  EXPECT_EQ(Status(), mainDir);
}

TEST_F(MainWindowTest, CloseReleasesTheCatalogueEscapeAndEnterDoNotConfuseThem) {
  Register();
  Open();
  window->OnInitDialog();
  window->RunUntilLoaded();
  ASSERT_NE(window->m_pFirstCreature, nullptr);
  QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QApplication::sendEvent(window.get(), &escape);
  EXPECT_EQ(window->result(), QDialog::Rejected);
  EXPECT_NE(window->m_pFirstCreature, nullptr) << "Cancel leaves the catalogue";

  Open();
  window->OnInitDialog();
  window->RunUntilLoaded();
  // Enter on a view button presses the default button, Close.
  Control<QRadioButton>(kAncestorsButton)->setFocus();
  QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
  QApplication::sendEvent(Control<QRadioButton>(kAncestorsButton), &enter);
  EXPECT_EQ(window->result(), QDialog::Accepted);
  EXPECT_EQ(window->m_pFirstCreature, nullptr);

  Open();
  window->OnInitDialog();
  window->RunUntilLoaded();
  window->close();  // the close box
  EXPECT_EQ(window->result(), QDialog::Rejected);
  EXPECT_NE(window->m_pFirstCreature, nullptr);
}

TEST_F(MainWindowTest, AboutFromItsButtonAndFromSystemCommandsSixteenToThirtyOne) {
  Register();
  Open();
  window->OnInitDialog();
  window->RunUntilLoaded();
  Control<QPushButton>(kAboutButton)->click();
  EXPECT_EQ(prompts.modalTitles, std::vector<std::string>{"About Quillary"});
  for (unsigned id = 16; id <= 31; ++id) window->OnSysCommand(id);
  EXPECT_EQ(prompts.modalTitles.size(), 17u);
  window->OnSysCommand(32);
  window->OnSysCommand(0xF120);  // SC_RESTORE
  EXPECT_EQ(prompts.modalTitles.size(), 17u);
  EXPECT_EQ(window->systemMenu().actions().back()->text().toStdString(), "&About Quillary...");
  window->OnSysCommand(0xF060);  // SC_CLOSE: the Cancel command
  EXPECT_EQ(window->result(), QDialog::Rejected);
}

TEST_F(MainWindowTest, UnderlinedLettersWorkWithoutAltOnButtons) {
  Register();
  Open();
  window->OnInitDialog();
  window->RunUntilLoaded();
  auto press = [&](QWidget* target, Qt::Key key, const QString& text) {
    QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(target, &event);
  };
  auto* ancestors = Control<QRadioButton>(kAncestorsButton);
  ancestors->setFocus();
  press(ancestors, Qt::Key_D, QStringLiteral("d"));
  EXPECT_TRUE(Control<QRadioButton>(kDescendantsButton)->isChecked());
  EXPECT_EQ(Render(Tree()), Expected(true));
  EXPECT_EQ(QApplication::focusWidget(), Control<QRadioButton>(kDescendantsButton));
  // On the tree a letter finds an item instead.
  Tree().setFocus();
  press(&Tree(), Qt::Key_A, QStringLiteral("a"));
  EXPECT_TRUE(Control<QRadioButton>(kDescendantsButton)->isChecked());
}

TEST_F(MainWindowTest, LabelsWiderThanTheTreeScrollSideways) {
  Register();
  Open();
  window->OnInitDialog();
  window->RunUntilLoaded();
  QTreeView& tree = Tree();
  EXPECT_EQ(tree.textElideMode(), Qt::ElideNone);
  Control<QCheckBox>(kFileNamesBox)->click();  // labels with whole paths
  window->RunUntilLoaded();
  QCoreApplication::processEvents();
  EXPECT_GT(tree.horizontalScrollBar()->maximum(), 0);
  EXPECT_GT(tree.columnWidth(0), tree.viewport()->width());
  Control<QCheckBox>(kFileNamesBox)->click();
  window->RunUntilLoaded();
}

TEST_F(MainWindowTest, SystemMenuOnTheBackgroundNotOnTheTree) {
  Register();
  Open();
  window->OnInitDialog();
  window->RunUntilLoaded();
  QTreeView& tree = Tree();
  tree.setCurrentIndex(tree.model()->index(0, 0));
  const QPoint onItem = tree.visualRect(tree.model()->index(1, 0)).center();
  for (const auto type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
    QMouseEvent click(type, onItem, tree.viewport()->mapToGlobal(onItem), Qt::RightButton,
                      type == QEvent::MouseButtonPress ? Qt::RightButton : Qt::NoButton, {});
    QApplication::sendEvent(tree.viewport(), &click);
  }
  EXPECT_EQ(tree.currentIndex(), tree.model()->index(0, 0)) << "a right-click moves no selection";

  // The first action of the menu that a context menu event opens (closed again as soon as it
  // is open); empty when none opens.
  auto opens = [&](QWidget* target, QPoint at) {
    std::string first;
    QTimer::singleShot(0, [&] {
      if (QWidget* popup = QApplication::activePopupWidget()) {
        const auto* menu = qobject_cast<QMenu*>(popup);
        first = menu && !menu->actions().isEmpty() ? menu->actions().first()->text().toStdString()
                                                   : "?";
        popup->close();
      }
    });
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, target->mapToGlobal(at));
    QApplication::sendEvent(target, &event);
    QCoreApplication::processEvents();
    return first;
  };
  // On the tree the family menu opens, beside the window's own; never the system menu.
#ifdef QUILLARY_CHART
  EXPECT_EQ(opens(tree.viewport(), onItem), "Family Chart...");
#else
  EXPECT_EQ(opens(tree.viewport(), onItem), "Relationship...");
#endif
  EXPECT_EQ(tree.currentIndex(), tree.model()->index(0, 0)) << "the menu moves no selection";
  EXPECT_EQ(opens(Control<QPushButton>(kAboutButton), QPoint(2, 2)), "");
  EXPECT_EQ(opens(window.get(), QPoint(1, 1)), "&Close");
}

TEST_F(MainWindowTest, TheWindowAnswersDuringALoadAndShowsOnlyAWholeCatalogue) {
  Register();
  Open();
  window->OnInitDialog();
  window->RunUntilLoaded();
  const CreatureRecord* old = window->m_pFirstCreature;
  const std::string oldTree = Render(Tree());
  demo::WriteExpFile(demo.mainDir / "late.exp", {.genomeId = "LATE", .name = "Latecomer"});
  const int entries = Entries();
  BarWatcher bar(Control<QProgressBar>(kProgressBar));
  SlowDown();
  files.reads = 0;
  Control<QPushButton>(kUpdateButton)->click();
  ASSERT_TRUE(Loading());

  // The window paints and answers; the tree shows the old catalogue.
  EXPECT_TRUE(window->LoadUnderWay());
  EXPECT_EQ(Status(), "Loading ...");
  EXPECT_EQ(window->m_pFirstCreature, old);
  EXPECT_EQ(Render(Tree()), oldTree);
  Control<QRadioButton>(kDescendantsButton)->click();
  EXPECT_EQ(Render(Tree()), Expected(true));

  // The clinic, opened now, keeps the catalogue it was given until it closes, even when the
  // walk ends meanwhile.
  prompts.onModal = [&](QDialog& clinic) {
    clinic.setWindowModality(Qt::ApplicationModal);
    clinic.show();
    EXPECT_TRUE(RunUntil([&] { return files.reads == entries; }));
    const auto waited = std::chrono::steady_clock::now() + std::chrono::milliseconds(300);
    RunUntil([&] { return std::chrono::steady_clock::now() > waited; });
    EXPECT_EQ(window->m_pFirstCreature, old);
    EXPECT_TRUE(window->LoadUnderWay());
    // Closed, but its event loop not yet returned to the code that ran it.
    clinic.hide();
    QEventLoop nested;
    QTimer::singleShot(300, &nested, &QEventLoop::quit);
    nested.exec();
    EXPECT_EQ(window->m_pFirstCreature, old);
    clinic.reject();
    return static_cast<int>(QDialog::Rejected);
  };
  Control<QPushButton>(kEggsButton)->click();
  EXPECT_EQ(prompts.modalTitles, std::vector<std::string>{"Hatchery Egg Clinic"});
  window->RunUntilLoaded();
  EXPECT_NE(window->m_pFirstCreature, old);
  EXPECT_EQ(Status(), mainDir);
  EXPECT_TRUE(Control<QRadioButton>(kAncestorsButton)->isChecked());
  EXPECT_EQ(Render(Tree()), Expected(false));
  EXPECT_NE(Render(Tree()).find("Latecomer"), std::string::npos);

  // The bar moved within 0 to 8 while the files were read, and stands at 0 after.
  const auto* widget = Control<QProgressBar>(kProgressBar);
  EXPECT_EQ(widget->minimum(), 0);
  EXPECT_EQ(widget->maximum(), 8);
  EXPECT_EQ(widget->value(), 0);
  ASSERT_FALSE(bar.shown.empty());
  EXPECT_EQ(bar.shown.back(), 0);
  EXPECT_TRUE(std::any_of(bar.shown.begin(), bar.shown.end(), [](int v) { return v > 0; }));
  EXPECT_TRUE(
      std::all_of(bar.shown.begin(), bar.shown.end(), [](int v) { return v >= 0 && v <= 8; }));
}

TEST_F(MainWindowTest, EscapeCloseAndTheCloseBoxEndTheWindowAtOnceAndStopTheWalk) {
  Register();
  const int entries = Entries();
  struct Case {
    std::string how;
    std::function<void()> end;
    QDialog::DialogCode result;
  };
  const std::vector<Case> cases = {
      {"Escape",
       [&] {
         QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
         QApplication::sendEvent(window.get(), &escape);
       },
       QDialog::Rejected},
      {"Close", [&] { Control<QPushButton>(kOk)->click(); }, QDialog::Accepted},
      {"the close box", [&] { window->close(); }, QDialog::Rejected},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    Open();
    SlowDown();
    files.reads = 0;
    window->OnInitDialog();
    ASSERT_TRUE(Loading());
    c.end();
    EXPECT_EQ(window->result(), c.result);
    EXPECT_FALSE(window->isVisible());
    EXPECT_FALSE(window->LoadUnderWay());
    const int read = files.reads;
    EXPECT_LT(read, entries);
    const auto later = std::chrono::steady_clock::now() + std::chrono::milliseconds(100);
    RunUntil([&] { return std::chrono::steady_clock::now() > later; });
    EXPECT_EQ(files.reads, read) << "the walk has stopped";
    EXPECT_EQ(window->m_pFirstCreature, nullptr) << "no part of the catalogue is kept";
    EXPECT_EQ(Status(), "Loading ...");
  }
}

TEST_F(MainWindowTest, UpdateDuringALoadStartsItAgain) {
  Register();
  Open();
  SlowDown();
  window->OnInitDialog();
  ASSERT_TRUE(Loading());
  demo::WriteExpFile(demo.mainDir / "late.exp", {.genomeId = "LATE", .name = "Latecomer"});
  const int entries = Entries();
  Control<QPushButton>(kUpdateButton)->click();
  // The first walk may still end the read it is in.
  const int readBefore = files.reads;
  EXPECT_LT(readBefore, entries - 2);
  EXPECT_EQ(Status(), "Loading ...");
  EXPECT_TRUE(window->LoadUnderWay());
  window->RunUntilLoaded();
  const int readAgain = files.reads - readBefore;
  EXPECT_GE(readAgain, entries) << "every entry read again, from the first";
  EXPECT_LE(readAgain, entries + 1);
  EXPECT_EQ(Status(), mainDir);
  EXPECT_EQ(Render(Tree()), Expected(false));
  EXPECT_EQ(Tree().model()->rowCount(), static_cast<int>(demo::DemoPopulation().size()) + 2);
}

// A walk's reading that has not reached the window's thread by the time the walk is stopped,
// or another started, is never shown.
TEST(LoadThread, AReadingOnItsWayIsDroppedWhenTheWalkIsStoppedOrStartedAgain) {
  files::MemoryFileSystem memory;
  for (const char* name : {"a", "b", "c"}) {
    const auto bytes = demo::MakeExpBytes({.genomeId = name, .name = name});
    memory.AddFile(std::string("/world/") + name + ".exp", std::string(bytes.begin(), bytes.end()));
  }
  support::RecordingWindow progress;
  std::vector<int> shown;
  qt::LoadThread thread([&](qt::LoadedCatalogue loaded) {
    shown.push_back(loaded.reading.count);
    EXPECT_NE(loaded.ancestors, nullptr);
  });
  thread.Start(memory, "/world", progress, false);
  // Time for the walk to end and send its reading, which the event loop has not delivered.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  thread.Stop();
  EXPECT_FALSE(thread.Running());
  QCoreApplication::processEvents();
  EXPECT_TRUE(shown.empty());

  thread.Start(memory, "/world", progress, false);
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  memory.AddFile("/world/d.exp", "");
  thread.Start(memory, "/world", progress, false);
  ASSERT_TRUE(RunUntil([&] { return !thread.Running(); }));
  EXPECT_EQ(shown, std::vector<int>{4});
}

// Stepped on its own thread, the bar paints at once: the caller may not return to the event
// loop until it is done.
TEST(MainWindow, ProgressBarPaintsWhileItIsStepped) {
  QProgressBar widget;
  widget.resize(150, 20);
  widget.setValue(0);  // as the dialog builder leaves it
  widget.show();
  std::vector<int> painted;
  struct Watcher final : QObject {
    QProgressBar* bar;
    std::vector<int>* painted;
    bool eventFilter(QObject*, QEvent* e) override {
      if (e->type() == QEvent::Paint) painted->push_back(bar->value());
      return false;
    }
  } watcher;
  watcher.bar = &widget;
  watcher.painted = &painted;
  QApplication::processEvents();  // on the screen, as the window is before a load
  widget.installEventFilter(&watcher);
  qt::QtProgressBar bar(widget, 0);
  bar.SetRange(0, 8);
  bar.SetStep(1);
  for (int i = 0; i < 20; ++i) bar.StepIt();
  bar.SetPos(0);
  // Every position was on the screen, in order (a paint may come twice).
  painted.erase(std::unique(painted.begin(), painted.end()), painted.end());
  if (!painted.empty() && painted.front() == 0) painted.erase(painted.begin());
  EXPECT_EQ(painted,
            (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 1, 2, 3, 4, 5, 6, 7, 8, 1, 2, 3, 4, 0}));
}

TEST(MainWindow, MessageCaptionIsTheProgramFileName) {
  EXPECT_EQ(qt::ApplicationTitle().toStdString(), "quillary_shell_tests");
}

TEST(MainWindow, MinimisedIconIsCentred) {
  struct Case {
    QSize client, icon;
    QPoint origin;
  };
  for (const auto& c : {Case{{36, 36}, {32, 32}, {2, 2}}, Case{{37, 37}, {32, 32}, {3, 3}},
                        Case{{100, 40}, {32, 32}, {34, 4}}})
    EXPECT_EQ(CLineageDlg::MinimisedIconOrigin(c.client, c.icon), c.origin);
}

// Every control of a template is made at its place, with its id, text and kind, and the Tab
// order runs through the tab stops in template order.
// Under Wine, where Windows' faces are missing, Qt took the first family it lists (a serif one)
// for message boxes and menus.
TEST(DialogFonts, NoWidgetFallsBackOnTheFirstFamilyListed) {
  qt::MendFallbackFonts();
  const QStringList families = QFontDatabase::families();
  // (Qt's offscreen platform on Windows lists none; the window under Wine shows the rest.)
  if (families.isEmpty()) GTEST_SKIP() << "this platform lists no fonts";
  const QString first = QFontInfo(QFont(families.constFirst())).family();
  const QString dialogFace = QFontInfo(qt::DialogFont()).family();
  for (const char* className : {"QMessageBox", "QMenu", "QMenuBar", "QTipLabel", "QLabel"}) {
    const QFontInfo got(QApplication::font(className));
    if (got.family() == first) {
      EXPECT_EQ(got.family(), dialogFace) << className << " falls back on " << first.toStdString();
    }
  }
  const QFontInfo application(QApplication::font());
  if (application.family() == first) {
    EXPECT_EQ(application.family(), dialogFace);
  }
}

TEST(DialogTemplates, BuiltAsWritten) {
  for (const DialogTemplate* t :
       {&MainWindowTemplate(), &AboutBoxTemplate(), &EggClinicTemplate()}) {
    QDialog dialog;
    const auto controls = qt::BuildDialog(dialog, *t);
    ASSERT_EQ(controls.inTemplateOrder().size(), t->controls.size()) << t->caption;
    EXPECT_EQ(dialog.windowTitle().toStdString(), t->caption);
    EXPECT_EQ(dialog.size(), QSize(controls.units().X(t->width), controls.units().Y(t->height)));
    std::vector<QWidget*> stops;
    for (std::size_t i = 0; i < t->controls.size(); ++i) {
      const ControlTemplate& c = t->controls[i];
      QWidget* w = controls.inTemplateOrder()[i];
      const QRect r = controls.units().ToPixels(c.rect);
      if (c.kind == ControlKind::kText && c.text.find('\n') != std::string::npos) {
        // A caption of set lines shows them whole in whatever face the machine has: it keeps
        // its place, or grows about it.
        EXPECT_GE(w->width(), std::max(r.width(), w->sizeHint().width())) << c.text;
        EXPECT_GE(w->height(), w->sizeHint().height()) << c.text;
        EXPECT_LE(w->geometry().left(), r.left()) << c.text;
        EXPECT_GE(w->geometry().right(), std::min(r.right(), dialog.width() - 1)) << c.text;
        EXPECT_TRUE(dialog.rect().contains(w->geometry())) << c.text;
      } else {
        EXPECT_EQ(w->pos(), r.topLeft()) << t->caption << " #" << i;
        EXPECT_EQ(w->width(), r.width()) << t->caption << " #" << i;
      }
      if (c.id >= 0) {
        EXPECT_EQ(controls.Item(c.id), w) << t->caption << " id " << c.id;
      }
      if (auto* button = qobject_cast<QAbstractButton*>(w); button && !(c.styles & kPushLike)) {
        EXPECT_EQ(button->text().toStdString(), c.text) << t->caption << " #" << i;
      }
      if (auto* label = qobject_cast<QLabel*>(w); label && c.kind == ControlKind::kText) {
        EXPECT_EQ(label->text().toStdString(), c.text);
      }
      if (c.styles & kTabStop) stops.push_back(w);
    }
    // The focus chain visits the tab stops in order.
    for (std::size_t i = 0; i + 1 < stops.size(); ++i) {
      QWidget* next = stops[i]->nextInFocusChain();
      while (next->focusPolicy() != Qt::StrongFocus && next != stops[i + 1])
        next = next->nextInFocusChain();
      EXPECT_EQ(next, stops[i + 1]) << t->caption << " after tab stop " << i;
    }
  }
  // The main window's ids and texts.
  QDialog dialog;
  const auto controls = qt::BuildDialog(dialog, MainWindowTemplate());
  const std::vector<std::pair<int, std::string>> texts = {
      {kAncestorsButton, "&Ancestors"}, {kDescendantsButton, "&Descendants"},
      {kUpdateButton, "&Update"},       {kBrowseButton, "Browse..."},
      {kAboutButton, "About..."},       {kOk, "Close"},
      {kFileNamesBox, "&File Names"},   {kEggsButton, "&Eggs ..."}};
  for (const auto& [id, text] : texts)
    EXPECT_EQ(controls.As<QAbstractButton>(id)->text().toStdString(), text) << id;
  EXPECT_TRUE(controls.As<QPushButton>(kOk)->isDefault());
  EXPECT_EQ(dialog.windowTitle().toStdString(), "Quillary Version 1.1");
  ASSERT_NE(controls.As<QTreeView>(kTree), nullptr);
  ASSERT_NE(controls.As<QProgressBar>(kProgressBar), nullptr);
}

TEST(DialogUnits, FromTheFontsLetters) {
  const auto units = qt::DialogUnitsFor(qt::DialogFont());
  EXPECT_GT(units.baseX, 3);
  EXPECT_GT(units.baseY, 8);
  const qt::DialogUnits fixed{6, 13};
  EXPECT_EQ(fixed.ToPixels({7, 7, 273, 192}), QRect(11, 11, 410, 312));
}

}  // namespace
}  // namespace quillary
