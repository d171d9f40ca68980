// What only the POSIX disk has: modes given and kept, links kept, the file system's text encoding.
#include <gtest/gtest.h>
#include <sys/stat.h>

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
