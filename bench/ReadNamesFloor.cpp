// The least that quillary-tree's job takes: every exported creature file below a directory
// read and its name found, and nothing else (no list, no links, no view, no output). The
// ratios of bench/quillary-tree-ratios.sh are quillary-tree's times over this one's.
// Usage: quillary-read-names-floor MAIN_DIRECTORY; prints the count of names found.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <vector>

#include "catalogue/CreatureFileReader.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: quillary-read-names-floor MAIN_DIRECTORY\n", stderr);
    return 2;
  }
  namespace fs = std::filesystem;
  std::vector<unsigned char> buffer(1 << 20);
  std::size_t names = 0;
  for (const auto& entry : fs::recursive_directory_iterator(argv[1])) {
    const auto& path = entry.path();
    if (!entry.is_regular_file() || path.extension() != ".exp") continue;
    const int fd = ::open(path.c_str(), O_RDONLY);
    if (fd < 0) continue;
    std::size_t size = 0;
    for (ssize_t n; (n = ::read(fd, buffer.data() + size, buffer.size() - size)) > 0;)
      size += static_cast<std::size_t>(n);
    ::close(fd);
    if (quillary::ParseCreatureFile({buffer.data(), size})) ++names;
  }
  std::printf("%zu\n", names);
  return 0;
}
