// The file choosers as the player meets them on Linux: Qt's own dialogs, read while they are open.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QFileDialog>
#include <QFontMetrics>
#include <QHeaderView>
#include <QListView>
#include <QSettings>
#include <QTimer>
#include <QTreeView>
#include <filesystem>
#include <functional>
#include <optional>
#include <utility>

#include "qt/ShellPrompts.h"
#include "support/TempDir.h"

namespace quillary {
namespace {

#ifndef _WIN32
struct Widths {
  int sideBar = 0, sideBarNeeds = 0, dates = 0, datesNeed = 0;
};

// What the chooser that `run` opens shows of `place`, read once it lists it; then cancelled.
Widths ReadChooser(const std::filesystem::path& place, const std::function<void()>& run) {
  Widths widths;
  QObject context;  // its end cancels the polls still waiting
  std::function<void()> poll = [&] {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    auto* side = dialog ? dialog->findChild<QListView*>(QStringLiteral("sidebar")) : nullptr;
    auto* list = dialog ? dialog->findChild<QTreeView*>(QStringLiteral("treeView")) : nullptr;
    if (!side || !list) {
      QTimer::singleShot(20, &context, poll);
      return;
    }
    dialog->setDirectory(QString::fromStdString(place.string()));
    QApplication::processEvents();
    if (list->model()->rowCount(list->rootIndex()) == 0) {
      QTimer::singleShot(20, &context, poll);
      return;
    }
    const QFontMetrics metrics(side->font());
    widths.sideBar = side->viewport()->width();
    for (int row = 0; row < side->model()->rowCount(); ++row) {
      const QModelIndex index = side->model()->index(row, 0);
      widths.sideBarNeeds =
          std::max(widths.sideBarNeeds, side->visualRect(index).left() + side->iconSize().width() +
                                            metrics.horizontalAdvance(index.data().toString()));
    }
    widths.dates = list->header()->sectionSize(3);
    widths.datesNeed = static_cast<QAbstractItemView*>(list)->sizeHintForColumn(3);
    dialog->reject();
  };
  QTimer::singleShot(20, &context, poll);
  run();
  return widths;
}

TEST(FileChoosers, ShowThePlacesNamesAndTheDatesWhole) {
  support::TempDir dir;
  // The choosers as a player first meets them: Qt keeps their last sizes in its settings, and
  // those of an earlier run would hide what the choosers do on their own.
  QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                     QString::fromStdString((dir / "settings").string()));
  // A main directory as a player's installation has it, long name and all.
  const auto place = dir / "Creatures The Albian Years (Steam)";
  std::filesystem::create_directories(place / "My Creatures");
  qt::QtShellPrompts prompts;
  const Widths browse = ReadChooser(place, [&] {
    EXPECT_FALSE(prompts.BrowseForFolder(nullptr, "Select directory containing .exp files",
                                         {place.string()}));
  });
  const Widths save = ReadChooser(place, [&] {
    EXPECT_FALSE(prompts.ChooseFileToSave(nullptr, "Export Family Tree",
                                          {"GEDCOM for genealogy programs (*.ged)"}, "family"));
  });
  for (const auto& [chooser, widths] : {std::pair{"Browse", browse}, std::pair{"Save", save}}) {
    ASSERT_GT(widths.sideBarNeeds, 0) << chooser << ": the dialog was read";
    EXPECT_GE(widths.sideBar, widths.sideBarNeeds) << chooser << ": a place's name is cut";
    EXPECT_GE(widths.dates, widths.datesNeed) << chooser << ": the dates are elided";
  }
}
#endif

}  // namespace
}  // namespace quillary
