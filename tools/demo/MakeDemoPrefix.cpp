// Makes the demo Wine prefix that the README starts Quillary on.
#include <cstdio>
#include <exception>

#include "DemoInstallation.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: quillary-make-demo PREFIX_DIRECTORY\n");
    return 2;
  }
  try {
    quillary::demo::WriteDemoPrefix(argv[1], quillary::demo::DemoPopulation());
  } catch (const std::exception& e) {
    std::fprintf(stderr, "quillary-make-demo: %s\n", e.what());
    return 1;
  }
  return 0;
}
