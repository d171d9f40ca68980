/*
 * Shows message boxes, a folder chooser and given dialogs modally, so each call returns only once
 * its window closes. Titles and messages arrive as UTF-8, whereas folder paths go in and out in
 * the file system's own encoding.
 */
#include "platform/qt/ShellPrompts.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QUrl>

namespace quillary::qt {

QString ApplicationTitle() {
  // Only the last suffix is dropped: "tool.v2.exe" gives "tool.v2".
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
  // Qt's own chooser, whose side bar can hold the places.
  dialog.setOptions(QFileDialog::ShowDirsOnly | QFileDialog::DontUseNativeDialog);
  QList<QUrl> side = {QUrl::fromLocalFile(QDir::rootPath()), QUrl::fromLocalFile(QDir::homePath())};
  for (const auto& place : places) {
    const QString path = QFile::decodeName(QByteArray::fromStdString(place));
    // A place that is missing or not a directory is left out; the root and home entries are listed
    // without this check.
    if (QFileInfo(path).isDir()) side.push_back(QUrl::fromLocalFile(path));
  }
  dialog.setSidebarUrls(side);
  // Cancelling gives nullopt, and so does an accepted dialog with nothing selected.
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  const QString folder = dialog.selectedFiles().constFirst();
  if (folder.isEmpty()) return std::nullopt;
  // A path of the file system, in its own encoding.
  return std::string(QFile::encodeName(folder).constData());
}

int QtShellPrompts::RunModal(QDialog& dialog) { return dialog.exec(); }

}  // namespace quillary::qt
