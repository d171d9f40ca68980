// What only the POSIX disk has: modes given and kept, links kept, the file system's text encoding.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include "platform/files/FileSystem.h"
#include "support/FileText.h"
#include "support/TempDir.h"

namespace quillary {
namespace {

namespace fs = std::filesystem;

TEST(DiskFiles, CopyGetsTheFoldersModeAndReplaceKeepsTheTargets) {
  support::TempDir dir;
  support::WriteText(dir / "1ABC.gen", "genome");
  // A read-only parent genome: its copy is still an ordinary file of the folder, so that the
  // next egg of the slot can replace it.
  ::chmod((dir / "1ABC.gen").c_str(), 0444);
  const mode_t mask = ::umask(022);
  for (int lay = 0; lay < 2; ++lay)
    ASSERT_TRUE(files::HostFileSystem().CopyFileReplacing((dir / "1ABC.gen").string(),
                                                          (dir / "mum1.gen").string()))
        << lay;
  ::umask(mask);
  struct stat st {};
  ::stat((dir / "mum1.gen").c_str(), &st);
  EXPECT_EQ(st.st_mode & 0777, 0644u);
  EXPECT_EQ(support::ReadText(dir / "mum1.gen"), "genome");
  // A link stays a link: the file it leads to is replaced.
  support::WriteText(dir / "real.reg", "old");
  ::chmod((dir / "real.reg").c_str(), 0600);
  fs::create_symlink(dir / "real.reg", dir / "link.reg");
  ASSERT_TRUE(files::HostFileSystem().ReplaceFileContents((dir / "link.reg").string(), "new"));
  EXPECT_TRUE(fs::is_symlink(dir / "link.reg"));
  EXPECT_EQ(support::ReadText(dir / "real.reg"), "new");
  ::stat((dir / "real.reg").c_str(), &st);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

// A sanitizer's own mappings would not fit under the limit the next test sets.
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QUILLARY_SANITIZED 1
#endif
#endif
#ifdef __SANITIZE_ADDRESS__
#define QUILLARY_SANITIZED 1
#endif

#ifndef QUILLARY_SANITIZED
// The address space this process uses now, from /proc/self/status.
std::uint64_t AddressSpaceNow() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.starts_with("VmSize:")) return std::stoull(line.substr(7)) * 1024;
  return 0;
}
#endif

TEST(DiskFiles, GenomeCopiesAreStreamedNotHeldInMemory) {
#ifdef QUILLARY_SANITIZED
  GTEST_SKIP() << "the sanitizers' mappings do not fit under an address-space limit";
#else
  support::TempDir dir;
  support::WriteText(dir / "1ABC.gen", "dna3");
  fs::resize_file(dir / "1ABC.gen", 256u << 20);  // sparse: it takes no room
  // A child copies it with 64 MiB more address space than it has: far less than the genome.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    const rlimit limit{AddressSpaceNow() + (64u << 20), AddressSpaceNow() + (64u << 20)};
    if (::setrlimit(RLIMIT_AS, &limit) != 0) ::_exit(100);
    const auto copied = files::HostFileSystem().CopyFileReplacing((dir / "1ABC.gen").string(),
                                                                  (dir / "mum1.gen").string());
    ::_exit(copied ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(fs::file_size(dir / "mum1.gen"), 256u << 20);
#endif
}

TEST(DiskFiles, FileSystemTextIsUtf8WithBadBytesReplaced) {
  std::string out;
  files::AppendFileSystemTextAsUtf8(out,
                                    "/w/Zo\xC3\xAB/\xFF"
                                    "a\xC3");
  EXPECT_EQ(out,
            "/w/Zo\xC3\xAB/\xEF\xBF\xBD"
            "a\xEF\xBF\xBD");
}

}  // namespace
}  // namespace quillary
