#include "qt/ShellPrompts.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QMessageBox>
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
#endif
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  const QString folder = dialog.selectedFiles().constFirst();
  if (folder.isEmpty()) return std::nullopt;
  return PathFromQt(folder);
}

int QtShellPrompts::RunModal(QDialog& dialog) { return dialog.exec(); }

std::optional<SaveChoice> QtShellPrompts::ChooseFileToSave(QWidget* owner, std::string_view title,
                                                           const std::vector<std::string>& types) {
  QStringList filters;
  for (const auto& type : types) filters.push_back(QString::fromStdString(type));
  QFileDialog dialog(owner, QString::fromUtf8(title.data(), static_cast<qsizetype>(title.size())),
                     QDir::homePath());
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setNameFilters(filters);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  const auto type = static_cast<std::size_t>(
      std::max<qsizetype>(0, filters.indexOf(dialog.selectedNameFilter())));
  QString path = dialog.selectedFiles().constFirst();
  // The type's extension, "(*.ged)", when the name has none of its own.
  const QString filter = filters.value(static_cast<qsizetype>(type));
  const qsizetype star = filter.indexOf(QStringLiteral("(*"));
  if (star >= 0 && QFileInfo(path).suffix().isEmpty())
    path += filter.mid(star + 2, filter.indexOf(')', star) - star - 2);
  return SaveChoice{PathFromQt(path), type};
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
    list->addTopLevelItem(new QTreeWidgetItem(
        {QString::fromStdString(row.kind), PathToQt(row.prefix), PathToQt(row.mainDirectory)}));
  }
  list->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
  list->setCurrentItem(list->topLevelItem(0));
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  QObject::connect(list, &QTreeWidget::itemDoubleClicked, &dialog, &QDialog::accept);
  auto* layout = new QVBoxLayout(&dialog);
  layout->addWidget(list);
  layout->addWidget(buttons);
  dialog.resize(720, 240);
  if (dialog.exec() != QDialog::Accepted || !list->currentItem()) return std::nullopt;
  return static_cast<std::size_t>(list->indexOfTopLevelItem(list->currentItem()));
}

}  // namespace quillary::qt
