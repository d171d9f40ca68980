/*
 * Starts the program: finds the installations through the given file system, then runs the main
 * window on them until it closes.
 */
#include "shell/CLineageApp.h"

#include <QCoreApplication>

#include "catalogue/Installations.h"
#include "qt/ShellPrompts.h"
#include "shell/CLineageDlg.h"

namespace quillary {

bool CLineageApp::InitInstance() {
  // Where QSettings keeps the installation the player picked.
  QCoreApplication::setOrganizationName(QStringLiteral("Quillary"));
  QCoreApplication::setApplicationName(QStringLiteral("Quillary"));
  // The window keeps a reference to this list, so it must outlive `dlg`.
  const auto installations =
      FindInstallations(FindInstallationPlaces(HostEnvironment::FromProcess(), files_), files_);
  qt::QtShellPrompts prompts;
  CLineageDlg dlg(installations, files_, prompts);
  dlg.DoModal();
  return false;
}

}  // namespace quillary
