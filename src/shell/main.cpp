#include <QApplication>

#include "shell/CLineageApp.h"

// The one application object, made before the program's main routine runs.
static quillary::CLineageApp theApp;

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  theApp.InitInstance();
  return 0;
}
