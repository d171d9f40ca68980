// One genome copied as the egg clinic copies it, for bench/genome-copy-memory.sh to measure
// the memory it takes. Usage: quillary-copy-genome SOURCE TARGET; exit 0 when it was copied.
#include <cstdio>

#include "platform/files/FileSystem.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fputs("usage: quillary-copy-genome SOURCE TARGET\n", stderr);
    return 2;
  }
  return quillary::files::HostFileSystem().CopyFileReplacing(argv[1], argv[2]) ? 0 : 1;
}
