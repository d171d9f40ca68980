#include <csignal>
#include <cstdio>

#include "QuillaryTree.h"

int main(int argc, char** argv) {
#ifdef SIGPIPE
  // A closed pipe is a failed write, reported by the status, not a kill.
  std::signal(SIGPIPE, SIG_IGN);
#endif
  static char buffer[1 << 16];
  std::setvbuf(stdout, buffer, _IOFBF, sizeof buffer);
  auto registry = quillary::OpenGameRegistry();
  return quillary::tree_tool::RunQuillaryTree(argc, argv, stdout, stderr, *registry);
}
