#include <QApplication>

#include "qt/DialogBuilder.h"
#include "shell/CLineageApp.h"

// The one application object, made before the program's main routine runs; the composition
// root, where the machine's own disk is handed to everything else.
static quillary::CLineageApp theApp(quillary::files::HostFileSystem());

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  quillary::qt::MendFallbackFonts();
  theApp.InitInstance();
  return 0;
}
