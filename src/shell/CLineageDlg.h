#pragma once

#include <QDialog>
#include <QIcon>
#include <QMenu>
#include <QTreeView>
#include <memory>
#include <string>

#include "catalogue/CatalogueLoad.h"
#include "catalogue/Installations.h"
#include "qt/DialogBuilder.h"
#include "qt/LineageItemModel.h"
#include "qt/LoadThread.h"
#include "qt/QtProgressBar.h"
#include "qt/ShellPrompts.h"
#include "shell/family/FamilyMenu.h"

namespace quillary {

// The File Names option, process-wide: 0 at start, then the check box's state as it last
// reported it (1 checked). The window passes it on to every view it builds.
extern int g_bShowFileNames;

// The texts of the main window.
inline constexpr std::string_view kRegisteredPathNotFound = "Registered path not found";
inline constexpr std::string_view kWorldNotDetected =
    "The location of the Creatures world could not be detected.\nPlease select a directory "
    "where the exported Norns are hibernating in their .exp files";
inline constexpr std::string_view kBrowseTitle = "Select directory containing .exp files";
inline constexpr std::string_view kChooseInstallationTitle = "Which Creatures installation?";
// Where the installation the player picked is remembered (QSettings): its prefix, or its main
// directory where there is none.
inline constexpr std::string_view kInstallationSetting = "installation";
// "*" opens at most this many items below the current one.
inline constexpr int kMaxExpandedAtOnce = 5000;
inline constexpr std::string_view kExpandStopped =
    "Not all of this creature's family could be opened at once: it goes on too far. The rest "
    "opens a level at a time.";

// The main window (template 102). It owns the catalogue and the game's two directories, and
// reads the exported creatures from `files`.
class CLineageDlg final : public QDialog, public CatalogueWindow {
 public:
  // The installation in use is one of `installations`.
  CLineageDlg(const std::vector<Installation>& installations, files::FileSystem& files,
              qt::ShellPrompts& prompts, QWidget* parent = nullptr);
  ~CLineageDlg() override;

  // The start-up sequence, then the window's modal run; its result.
  int DoModal();

  std::string m_szMainDir;
  std::string m_szGeneticsDir;
  QIcon m_hIcon;
  CreatureRecord* m_pFirstCreature = nullptr;

  // The start-up: shown and painted, then the installation (asked of the player once, when
  // there are several), its directories and the first load, or, with no installation found,
  // the message and the folder browser.
  bool OnInitDialog();
  // The installation in use; null when none was found.
  const Installation* installation() const { return installation_; }
  // Identifiers 16 to 31 open the About box; Close ends the window as the close box does.
  void OnSysCommand(unsigned id);
  QIcon OnQueryDragIcon() const { return m_hIcon; }
  void OnAbout();
  void OnAncestors();
  void OnUpdate();
  void ShowDescendants();
  void OnBrowse();
  void OnFileNames();
  void OnEggs();
  // Close: releases the catalogue and ends the window with the OK result.
  void OnOK();

  // Starts a load: "Loading ..." at once, the walk on a thread of its own, and the new
  // catalogue shown when it is whole. A load under way is stopped first: Update starts it
  // again.
  void LoadCatalogue();
  void FreeCatalogue();
  // A load has started and its catalogue is not shown yet.
  bool LoadUnderWay() const { return loadThread_.Running() || waitingReading_.has_value(); }
  // Runs the event loop until no load is under way: for a caller that wants the window as a
  // load leaves it.
  void RunUntilLoaded();

  // CatalogueWindow
  void SetStatusText(std::string_view text) override;
  ProgressControl& ProgressBar() override { return progress_; }
  void SetViewButtonCheck(ViewButton button, bool checked) override;
  void ShowAncestors() override;
  files::FileSystem& Files() override { return files_; }

  QWidget* GetDlgItem(int id) const { return controls_.Item(id); }
  const qt::DialogControls& controls() const { return controls_; }
  QMenu& systemMenu() { return systemMenu_; }
  // The tree's right-click menu of family charts and exports.
  FamilyMenu& familyMenu() { return *familyMenu_; }
  qt::LineageItemModel& treeModel() { return treeModel_; }
  QTreeView& tree() { return tree_; }

  // Where the icon of the minimised window is drawn: centred in the client area.
  static QPoint MinimisedIconOrigin(QSize client, QSize icon);

 protected:
  void accept() override { OnOK(); }
  // However the window ends, a load under way stops with it.
  void done(int result) override;
  void paintEvent(QPaintEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  // The installation remembered from an earlier run while it is still found; else, of several,
  // the one the player picks (then remembered); else the only one.
  const Installation* ChooseInstallation();

  const std::vector<Installation>& installations_;
  const Installation* installation_ = nullptr;
  files::FileSystem& files_;
  qt::ShellPrompts& prompts_;
  qt::DialogControls controls_;
  // Opens every item below `index`, breadth first, up to a bound: an ancestry doubles with
  // every generation. Tells the player when it stops there.
  void ExpandBelow(const QModelIndex& index);
  bool eventFilter(QObject* watched, QEvent* event) override;

  QTreeView& tree_;
  qt::LineageItemModel treeModel_;
  qt::QtProgressBar progress_;
  // A load's reading, once whole, replaces the catalogue unless a dialog or a menu open over
  // the window may hold records of it (the clinic, a family chart, a save chooser, the
  // family menu): it then waits here until they have closed.
  void ShowReading(qt::LoadedCatalogue loaded);
  void ShowWaitingReading();
  bool CatalogueInUse() const;
  int ownLoopLevel_;  // how many event loops deep the window runs
  std::optional<qt::LoadedCatalogue> waitingReading_;
  // The ancestor view that the load made of the catalogue being shown, for ShowAncestors.
  std::unique_ptr<LineageModel> loadedAncestors_;
  qt::LoadThread loadThread_;         // after what its walk uses: it ends first
  QMenu systemMenu_;                  // the window's own copy of its system menu
  FamilyMenu* familyMenu_ = nullptr;  // owned by the tree
};

}  // namespace quillary
