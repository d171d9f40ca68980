#include <QApplication>
#include <cstdio>
#include <string_view>
#ifdef _WIN32
#include <windows.h>
#endif

#include "qt/DialogBuilder.h"
#include "shell/CLineageApp.h"

// The one application object, made before the program's main routine runs; the composition
// root, where the machine's own disk is handed to everything else.
static quillary::CLineageApp theApp(quillary::files::HostFileSystem());

namespace {

constexpr const char* kUsage =
    "usage: quillary [--version | --help]\n"
    "Opens the window on the game's installation: the family tree of the creatures exported\n"
    "from it, and the egg clinic. quillary-tree prints the same trees on the command line.\n";

// `quillary --version` and `--help` answer before any window or display is needed, as a
// command does. On Windows the program has no console of its own: the answer goes to the one
// it was started from, or into the pipe or file its output was sent to.
int Print(const char* text) {
#ifdef _WIN32
  const HANDLE out = ::GetStdHandle(STD_OUTPUT_HANDLE);
  if ((out == nullptr || out == INVALID_HANDLE_VALUE) && ::AttachConsole(ATTACH_PARENT_PROCESS))
    std::freopen("CONOUT$", "w", stdout);
#endif
  const bool written = std::fputs(text, stdout) >= 0;
  return written && std::fflush(stdout) == 0 ? 0 : 3;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::string_view(argv[1]) == "--version")
    return Print("quillary " QUILLARY_VERSION "\n");
  if (argc == 2 && std::string_view(argv[1]) == "--help") return Print(kUsage);
  QApplication application(argc, argv);
  quillary::qt::MendFallbackFonts();
  theApp.InitInstance();
  return 0;
}
