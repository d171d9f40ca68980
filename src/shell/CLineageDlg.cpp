#include "shell/CLineageDlg.h"

#include <QApplication>
#include <QCheckBox>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QThread>
#include <QTimer>
#include <functional>
#include <vector>

#include "catalogue/GameInstallation.h"
#include "clinic/EggClinicRules.h"
#include "platform/files/FileSystem.h"
#include "qt/Pictures.h"
#include "qt/resources/ResourceIds.h"
#include "shell/CAboutBox.h"
#include "shell/CEggClinicDlg.h"
#include "text/Utf8.h"
#include "trees/ItemRules.h"
#include "trees/LineageModel.h"

namespace quillary {

int g_bShowFileNames = 0;

using namespace quillary::resources;

namespace {

constexpr unsigned kCloseCommand = 0xF060;  // SC_CLOSE

template <typename Button>
void OnClick(const qt::DialogControls& controls, int id, QObject* context,
             std::function<void()> handler) {
  if (auto* button = controls.As<Button>(id))
    QObject::connect(button, &Button::clicked, context, [handler] { handler(); });
}

}  // namespace

CLineageDlg::CLineageDlg(const std::vector<Installation>& installations, files::FileSystem& files,
                         qt::ShellPrompts& prompts, QWidget* parent)
    : QDialog(parent),
      m_hIcon(qt::Icon(kProgramIcon)),
      installations_(installations),
      files_(files),
      prompts_(prompts),
      controls_(qt::BuildDialog(*this, MainWindowTemplate())),
      tree_(*controls_.As<QTreeView>(kTree)),
      progress_(*controls_.As<QProgressBar>(kProgressBar)),
      loadThread_([this](qt::LoadedCatalogue loaded) { ShowReading(std::move(loaded)); }) {
  ownLoopLevel_ = QThread::currentThread()->loopLevel();
  tree_.setModel(&treeModel_);
  tree_.installEventFilter(this);
  familyMenu_ = new FamilyMenu(
      tree_, treeModel_, files_, prompts_, [this] { return m_pFirstCreature; },
      [this] { return m_szMainDir; });
  // The message map.
  OnClick<QPushButton>(controls_, kAboutButton, this, [this] { OnAbout(); });
  OnClick<QRadioButton>(controls_, kAncestorsButton, this, [this] { OnAncestors(); });
  OnClick<QPushButton>(controls_, kUpdateButton, this, [this] { OnUpdate(); });
  OnClick<QRadioButton>(controls_, kDescendantsButton, this, [this] { ShowDescendants(); });
  OnClick<QPushButton>(controls_, kBrowseButton, this, [this] { OnBrowse(); });
  OnClick<QCheckBox>(controls_, kFileNamesBox, this, [this] { OnFileNames(); });
  OnClick<QPushButton>(controls_, kEggsButton, this, [this] { OnEggs(); });
  OnClick<QPushButton>(controls_, kOk, this, [this] { OnOK(); });
}

CLineageDlg::~CLineageDlg() {
  loadThread_.Stop();
  // Escape and the close box leave the catalogue to the end of the program: that is now.
  FreeCatalogue();
}

int CLineageDlg::DoModal() {
  OnInitDialog();
  ownLoopLevel_ = QThread::currentThread()->loopLevel() + 1;  // its own run is one loop deeper
  return exec();
}

bool CLineageDlg::OnInitDialog() {
  // The About item, below the system menu's own.
  systemMenu_.clear();
  systemMenu_.addAction(QStringLiteral("&Close"), this, [this] { OnSysCommand(kCloseCommand); });
  if (const QString about = QString::fromUtf8(kAboutMenuString); !about.isEmpty()) {
    systemMenu_.addSeparator();
    systemMenu_.addAction(about, this, [this] { OnSysCommand(kAboutCommand); });
  }
  setWindowIcon(m_hIcon);
  treeModel_.SetPictures(qt::ImageList(kTreePicturesBitmap, 16));

  // On the screen, at the top-left corner, before the lookup and the first load.
  move(0, 0);
  show();
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  repaint();

  m_szMainDir.clear();
  m_szGeneticsDir.clear();
  installation_ = ChooseInstallation();
  if (installation_) {
    m_szMainDir = installation_->game.directories.mainDirectory;
    m_szGeneticsDir = installation_->game.directories.geneticsDirectory;
  }

  if (!m_szMainDir.empty()) {
    LoadCatalogue();
  } else {
    SetStatusText(kRegisteredPathNotFound);
    prompts_.MessageBox(this, kWorldNotDetected);
    OnBrowse();
  }
  if (auto* first = GetDlgItem(kAncestorsButton)) first->setFocus();
  return true;
}

const Installation* CLineageDlg::ChooseInstallation() {
  if (installations_.empty()) return nullptr;
  if (installations_.size() == 1) return &installations_.front();
  const auto nameOf = [](const Installation& installation) {
    return installation.prefix.empty() ? installation.game.directories.mainDirectory
                                       : installation.prefix;
  };
  QSettings settings;
  const QString key = QString::fromUtf8(kInstallationSetting.data(),
                                        static_cast<qsizetype>(kInstallationSetting.size()));
  const std::string remembered = settings.value(key).toByteArray().toStdString();
  for (const auto& installation : installations_)
    if (!remembered.empty() && nameOf(installation) == remembered) return &installation;

  std::vector<qt::InstallationRow> rows;
  for (const auto& installation : installations_)
    rows.push_back({std::string(KindName(installation.kind)),
                    installation.prefix.empty() ? std::string("-") : installation.prefix,
                    installation.game.directories.mainDirectory});
  const auto picked = prompts_.ChooseInstallation(this, kChooseInstallationTitle, rows);
  // Cancelled: the first, as quillary-tree takes it, and asked again next time.
  if (!picked || *picked >= installations_.size()) return &installations_.front();
  const Installation& chosen = installations_[*picked];
  settings.setValue(key, QByteArray::fromStdString(nameOf(chosen)));
  return &chosen;
}

void CLineageDlg::OnSysCommand(unsigned id) {
  if ((id & 0xFFF0) == kAboutCommand) {
    OnAbout();
  } else if (id == kCloseCommand) {
    reject();  // as the close box: the Cancel command
  }
  // The window manager carries out every other system command itself.
}

void CLineageDlg::OnAbout() {
  CAboutBox box(this);
  prompts_.RunModal(box);
}

void CLineageDlg::OnAncestors() { ShowAncestors(); }

void CLineageDlg::OnUpdate() { LoadCatalogue(); }

// A rebuild shows a new tree, every item collapsed; its items are made as they are opened.
void CLineageDlg::ShowDescendants() {
  treeModel_.Reset(std::make_unique<LineageModel>(m_pFirstCreature, LineageView::kDescendants,
                                                  g_bShowFileNames != 0));
}

void CLineageDlg::ShowAncestors() {
  // A load's end shows the view its thread made: the labels of a big catalogue take a while.
  treeModel_.Reset(loadedAncestors_
                       ? std::move(loadedAncestors_)
                       : std::make_unique<LineageModel>(m_pFirstCreature, LineageView::kAncestors,
                                                        g_bShowFileNames != 0));
}

bool CLineageDlg::eventFilter(QObject* watched, QEvent* event) {
  if (watched == &tree_ && event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Asterisk && tree_.currentIndex().isValid()) {
      ExpandBelow(tree_.currentIndex());
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

void CLineageDlg::ExpandBelow(const QModelIndex& index) {
  // Level by level, as deep as the bound allows, then all of it at once: the view lays out
  // once, not once per item.
  std::vector<QModelIndex> level = {index};
  int opened = 0, depth = -1;
  bool cut = false;
  while (!level.empty()) {
    std::vector<QModelIndex> next;
    int openHere = 0;
    for (const QModelIndex& item : level) {
      if (!treeModel_.hasChildren(item)) continue;
      ++openHere;
      for (int row = 0, rows = treeModel_.rowCount(item); row < rows; ++row)
        next.push_back(treeModel_.index(row, 0, item));
    }
    if (openHere == 0) break;
    if (opened + openHere > kMaxExpandedAtOnce) {
      cut = true;
      break;
    }
    opened += openHere;
    ++depth;
    level = std::move(next);
  }
  if (depth >= 0) tree_.expandRecursively(index, depth);
  if (cut) prompts_.MessageBox(this, kExpandStopped);
}

void CLineageDlg::OnBrowse() {
  // The game's own drive at hand (under Wine, the prefix's drive_c), and the main directory of
  // every installation found.
  std::vector<std::string> places;
  if (installation_)
    if (std::string drive = installation_->registry->HostPath("C:\\"); !drive.empty())
      places.push_back(drive);
  for (const auto& installation : installations_)
    places.push_back(installation.game.directories.mainDirectory);
  const auto folder = prompts_.BrowseForFolder(this, kBrowseTitle, places);
  if (!folder || folder->empty()) return;
  m_szMainDir = *folder;
  LoadCatalogue();
}

void CLineageDlg::OnFileNames() {
  const auto* box = controls_.As<QCheckBox>(kFileNamesBox);
  g_bShowFileNames = box && box->isChecked() ? 1 : 0;
  LoadCatalogue();
}

void CLineageDlg::OnEggs() {
  // The genetics directory comes with an installation: without one there is none.
  if (const auto refusal =
          EggClinicRefusal(m_pFirstCreature, installation_ ? std::string_view(m_szGeneticsDir)
                                                           : std::string_view())) {
    prompts_.MessageBox(this, *refusal);
    return;
  }
  CEggClinicDlg clinic(*installation_->registry, installation_->game.hatcheryKey, files_, prompts_,
                       this);
  clinic.m_pFirstCreature = m_pFirstCreature;
  clinic.m_szGeneticsDir = m_szGeneticsDir;
  clinic.DoModal();
}

void CLineageDlg::OnOK() {
  FreeCatalogue();
  QDialog::accept();
}

void CLineageDlg::done(int result) {
  // The walk stops at its next entry; its reading, and one waiting, are dropped.
  loadThread_.Stop();
  waitingReading_.reset();
  QDialog::done(result);
}

void CLineageDlg::LoadCatalogue() {
  // A load under way is dropped; Start stops its walk without waiting for it.
  waitingReading_.reset();
  BeginCatalogueLoad(m_szMainDir, *this);
  loadThread_.Start(Files(), m_szMainDir, progress_, g_bShowFileNames != 0);
}

void CLineageDlg::RunUntilLoaded() {
  while (LoadUnderWay()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

void CLineageDlg::ShowReading(qt::LoadedCatalogue loaded) {
  waitingReading_ = std::move(loaded);
  ShowWaitingReading();
}

void CLineageDlg::ShowWaitingReading() {
  if (!waitingReading_) return;
  if (CatalogueInUse()) {
    QTimer::singleShot(50, this, [this] { ShowWaitingReading(); });
    return;
  }
  qt::LoadedCatalogue loaded = std::move(*waitingReading_);
  waitingReading_.reset();
  loadedAncestors_ = std::move(loaded.ancestors);
  ShowCatalogueReading(m_szMainDir, m_pFirstCreature, std::move(loaded.reading), *this);
  loadedAncestors_.reset();
}

bool CLineageDlg::CatalogueInUse() const {
  const QWidget* modal = QApplication::activeModalWidget();
  if ((modal && modal != this) || QApplication::activePopupWidget()) return true;
  // A dialog just closed has not returned from its event loop yet, and the code that ran it,
  // which may hold records, has not gone on.
  return QThread::currentThread()->loopLevel() > ownLoopLevel_;
}

void CLineageDlg::FreeCatalogue() { quillary::FreeCatalogue(m_pFirstCreature); }

void CLineageDlg::SetStatusText(std::string_view text) {
  auto* status = controls_.As<QLabel>(kStatusLine);
  if (!status) return;
  std::string display;
  files::AppendFileSystemTextAsUtf8(display, text);
  const QString full = QString::fromUtf8(display.data(), static_cast<qsizetype>(display.size()));
  // One line: a long path loses its middle, and the whole of it is in the tooltip.
  status->setText(status->fontMetrics().elidedText(full, Qt::ElideMiddle, status->width()));
  status->setToolTip(full);
  status->repaint();  // on the screen at once, however soon the next text follows
}

void CLineageDlg::SetViewButtonCheck(ViewButton button, bool checked) {
  auto* radio = controls_.As<QRadioButton>(button == ViewButton::kAncestors ? kAncestorsButton
                                                                            : kDescendantsButton);
  if (radio) radio->setChecked(checked);
}

QPoint CLineageDlg::MinimisedIconOrigin(QSize client, QSize icon) {
  return {(client.width() - icon.width() + 1) / 2, (client.height() - icon.height() + 1) / 2};
}

void CLineageDlg::paintEvent(QPaintEvent* event) {
  if (isMinimized()) {
    QPainter painter(this);
    const QSize size(32, 32);
    painter.drawPixmap(MinimisedIconOrigin(rect().size(), size), m_hIcon.pixmap(size));
    return;
  }
  QDialog::paintEvent(event);
}

void CLineageDlg::contextMenuEvent(QContextMenuEvent* event) {
  // The window manager owns the title bar's menu; the window's own is on its background (and
  // its static texts and frames), not on the controls a player works with.
  const QWidget* under = childAt(event->pos());
  const bool background = !under || qobject_cast<const QLabel*>(under) ||
                          qobject_cast<const QGroupBox*>(under) ||
                          under->metaObject() == &QFrame::staticMetaObject;
  if (!background) {
    event->ignore();
    return;
  }
  systemMenu_.exec(event->globalPos());
}

}  // namespace quillary
