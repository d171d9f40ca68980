#include "platform/qt/ShellPrompts.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>

namespace quillary::qt {

QString ApplicationTitle() {
  return QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
}

void QtShellPrompts::MessageBox(QWidget* owner, std::string_view text) {
  QMessageBox box(QMessageBox::NoIcon, ApplicationTitle(),
                  QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())),
                  QMessageBox::Ok, owner);
  box.exec();
}

std::optional<std::string> QtShellPrompts::BrowseForFolder(QWidget* owner, std::string_view title) {
  const QString folder = QFileDialog::getExistingDirectory(
      owner, QString::fromUtf8(title.data(), static_cast<qsizetype>(title.size())), QString(),
      QFileDialog::ShowDirsOnly);
  if (folder.isEmpty()) return std::nullopt;
  // A path of the file system, in its own encoding.
  return std::string(QFile::encodeName(folder).constData());
}

int QtShellPrompts::RunModal(QDialog& dialog) { return dialog.exec(); }

}  // namespace quillary::qt
