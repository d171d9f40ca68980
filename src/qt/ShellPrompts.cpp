#include "qt/ShellPrompts.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHeaderView>
#include <QMessageBox>
#include <QScreen>
#include <QScrollBar>
#include <QSplitter>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>
#include <algorithm>

namespace quillary::qt {

QString PathToQt(std::string_view path) {
#ifdef _WIN32
  return QString::fromUtf8(path.data(), static_cast<qsizetype>(path.size()));
#else
  return QFile::decodeName(QByteArray(path.data(), static_cast<qsizetype>(path.size())));
#endif
}

std::string PathFromQt(const QString& path) {
#ifdef _WIN32
  return QDir::toNativeSeparators(path).toStdString();
#else
  return std::string(QFile::encodeName(path).constData());
#endif
}

QString ApplicationTitle() {
  return QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
}

void QtShellPrompts::MessageBox(QWidget* owner, std::string_view text) {
  QMessageBox box(QMessageBox::NoIcon, ApplicationTitle(),
                  QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())),
                  QMessageBox::Ok, owner);
  box.exec();
}

namespace {

#ifndef _WIN32
// Qt's own choosers open too narrow for what they list: the side bar cut the places' names and
// the dates were elided. Room for both, measured in the dialog's font.
void MakeRoomForNamesAndDates(QFileDialog& dialog) {
  const QFontMetrics metrics(dialog.font());
  int side = 0;
  for (const QUrl& url : dialog.sidebarUrls())
    side = std::max(side, metrics.horizontalAdvance(QFileInfo(url.toLocalFile()).fileName()));
  // The folder's icon, the list's margins and its scroll bar.
  side += 4 * metrics.height();
  dialog.resize(std::max(dialog.width(), side + 100 * metrics.averageCharWidth()),
                std::max(dialog.height(), 30 * metrics.height()));
  // Wider only: a side bar that the player widened, and Qt remembered, stays so.
  auto* splitter = dialog.findChild<QSplitter*>(QStringLiteral("splitter"));
  if (splitter && splitter->sizes().value(0) < side)
    splitter->setSizes({side, dialog.width() - side});
  if (auto* list = dialog.findChild<QTreeView*>(QStringLiteral("treeView")))
    list->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
}
#endif

}  // namespace

std::optional<std::string> QtShellPrompts::BrowseForFolder(QWidget* owner, std::string_view title,
                                                           const std::vector<std::string>& places) {
  QFileDialog dialog(owner, QString::fromUtf8(title.data(), static_cast<qsizetype>(title.size())),
                     QDir::rootPath());
  dialog.setFileMode(QFileDialog::Directory);
  QStringList existing;
  for (const auto& place : places) {
    const QString path = PathToQt(place);
    if (QFileInfo(path).isDir()) existing.push_back(path);
  }
#ifdef _WIN32
  // The system's own folder picker, as every Windows program has it. It has no side bar of
  // ours: it opens on the first of the places.
  dialog.setOptions(QFileDialog::ShowDirsOnly);
  if (!existing.isEmpty()) dialog.setDirectory(existing.constFirst());
#else
  // Qt's own chooser, whose side bar can hold the places.
  dialog.setOptions(QFileDialog::ShowDirsOnly | QFileDialog::DontUseNativeDialog);
  QList<QUrl> side = {QUrl::fromLocalFile(QDir::rootPath()), QUrl::fromLocalFile(QDir::homePath())};
  for (const QString& path : existing) side.push_back(QUrl::fromLocalFile(path));
  dialog.setSidebarUrls(side);
  MakeRoomForNamesAndDates(dialog);
#endif
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  const QString folder = dialog.selectedFiles().constFirst();
  if (folder.isEmpty()) return std::nullopt;
  return PathFromQt(folder);
}

int QtShellPrompts::RunModal(QDialog& dialog) { return dialog.exec(); }

QString TypeExtension(const QString& type) {
  const qsizetype star = type.indexOf(QStringLiteral("(*."));
  if (star < 0) return {};
  const qsizetype end = type.indexOf(')', star);
  return type.mid(star + 3, end < 0 ? -1 : end - star - 3);
}

std::size_t SaveTypeOf(const QString& path, const std::vector<std::string>& types,
                       std::size_t chosen) {
  const QString suffix = QFileInfo(path).suffix();
  for (std::size_t t = 0; t < types.size() && !suffix.isEmpty(); ++t)
    if (suffix.compare(TypeExtension(QString::fromStdString(types[t])), Qt::CaseInsensitive) == 0)
      return t;
  return chosen;
}

QString SuggestedFileName(std::string_view name) {
  QString out = QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
  for (QChar& c : out)
    if (c.unicode() < 0x20 || c.unicode() == 0x7F || QStringLiteral("/\\:*?\"<>|").contains(c))
      c = '_';
  out = out.trimmed();
  // Windows drops trailing dots; a name of dots alone would be no name at all.
  while (out.endsWith('.')) out.chop(1);
  return out.isEmpty() ? QStringLiteral("family") : out;
}

std::optional<SaveChoice> QtShellPrompts::ChooseFileToSave(QWidget* owner, std::string_view title,
                                                           const std::vector<std::string>& types,
                                                           std::string_view suggestedName) {
  QStringList filters;
  for (const auto& type : types) filters.push_back(QString::fromStdString(type));
  QFileDialog dialog(owner, QString::fromUtf8(title.data(), static_cast<qsizetype>(title.size())),
                     QDir::homePath());
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
#ifndef _WIN32
  // Qt's own chooser: it adds the default suffix before it asks whether to replace a file, which
  // the desktops' choosers need not do. Windows' own does (its default extension).
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  MakeRoomForNamesAndDates(dialog);
#endif
  dialog.setNameFilters(filters);
  dialog.setDefaultSuffix(TypeExtension(filters.value(0)));
  QObject::connect(
      &dialog, &QFileDialog::filterSelected, &dialog,
      [&dialog](const QString& filter) { dialog.setDefaultSuffix(TypeExtension(filter)); });
  dialog.selectFile(SuggestedFileName(suggestedName));
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  const auto chosen = static_cast<std::size_t>(
      std::max<qsizetype>(0, filters.indexOf(dialog.selectedNameFilter())));
  const QString path = dialog.selectedFiles().constFirst();
  return SaveChoice{PathFromQt(path), SaveTypeOf(path, types, chosen)};
}

std::optional<std::size_t> QtShellPrompts::ChooseInstallation(
    QWidget* owner, std::string_view title, const std::vector<InstallationRow>& rows) {
  QDialog dialog(owner);
  dialog.setWindowTitle(QString::fromUtf8(title.data(), static_cast<qsizetype>(title.size())));
  auto* list = new QTreeWidget(&dialog);
  list->setRootIsDecorated(false);
  list->setHeaderLabels(
      {QStringLiteral("Kind"), QStringLiteral("Prefix"), QStringLiteral("Main directory")});
  for (const auto& row : rows) {
    auto* item = new QTreeWidgetItem(
        {QString::fromStdString(row.kind), PathToQt(row.prefix), PathToQt(row.mainDirectory)});
    for (int column = 0; column < item->columnCount(); ++column)
      item->setToolTip(column, item->text(column));
    list->addTopLevelItem(item);
  }
  list->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
  // What tells two installations apart is often the end of a path: cut in the middle, if at all.
  list->setTextElideMode(Qt::ElideMiddle);
  list->setCurrentItem(list->topLevelItem(0));
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  QObject::connect(list, &QTreeWidget::itemDoubleClicked, &dialog, &QDialog::accept);
  auto* layout = new QVBoxLayout(&dialog);
  layout->addWidget(list);
  layout->addWidget(buttons);
  // Wide enough for every path whole, within the screen.
  for (int column = 0; column < list->columnCount(); ++column) list->resizeColumnToContents(column);
  const int wanted = list->header()->length() + 2 * list->frameWidth() +
                     list->verticalScrollBar()->sizeHint().width() +
                     layout->contentsMargins().left() + layout->contentsMargins().right();
  const QScreen* screen = owner ? owner->screen() : QGuiApplication::primaryScreen();
  const int room = screen ? screen->availableGeometry().width() * 9 / 10 : wanted;
  dialog.resize(std::clamp(wanted, 480, std::max(480, room)), 240);
  if (dialog.exec() != QDialog::Accepted || !list->currentItem()) return std::nullopt;
  return static_cast<std::size_t>(list->indexOfTopLevelItem(list->currentItem()));
}

}  // namespace quillary::qt
