#include <csignal>
#include <cstdio>
#include <optional>
#include <vector>
#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

#include "QuillaryTree.h"
#include "platform/files/FileSystem.h"

int main(int argc, char** argv) {
#ifdef SIGPIPE
  // A closed pipe is a failed write, reported by the status, not a kill.
  std::signal(SIGPIPE, SIG_IGN);
#endif
#ifdef _WIN32
  // The same bytes as on every other platform: UTF-8 with "\n" line ends, not text mode's "\r\n".
  _setmode(_fileno(stdout), _O_BINARY);
#endif
  static char buffer[1 << 16];
  std::setvbuf(stdout, buffer, _IOFBF, sizeof buffer);
  auto& files = quillary::files::HostFileSystem();
  std::optional<std::vector<quillary::Installation>> installations;
  const auto findInstallations = [&]() -> const std::vector<quillary::Installation>& {
    if (!installations)
      installations = quillary::FindInstallations(
          quillary::FindInstallationPlaces(quillary::HostEnvironment::FromProcess(), files), files);
    return *installations;
  };
  return quillary::tree_tool::RunQuillaryTree(argc, argv, stdout, stderr, findInstallations, files);
}
