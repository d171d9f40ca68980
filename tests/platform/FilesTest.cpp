#include "platform/files/Files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <sstream>

#include "support/FileText.h"
#include "support/TempDir.h"

namespace quillary {
namespace {

namespace fs = std::filesystem;
using support::ReadText;
using support::WriteText;

TEST(Files, FindIgnoringCaseFindsTheFileUnderAnotherCase) {
  support::TempDir dir;
  WriteText(dir / "ABCD.GEN", "x");
  EXPECT_EQ(files::FindIgnoringCase(dir.str() + "/abcd.gen"), dir.str() + "/ABCD.GEN");
  EXPECT_EQ(files::FindIgnoringCase(dir.str() + "/ABCD.GEN"), dir.str() + "/ABCD.GEN");
  EXPECT_EQ(files::FindIgnoringCase(dir.str() + "/none.gen"), std::nullopt);
}

TEST(Files, CopyReplacesTheTargetUnderWhateverCaseItHas) {
  support::TempDir dir;
  WriteText(dir / "1ABC.gen", "genome");
  WriteText(dir / "MUM1.gen", "old");
  ASSERT_TRUE(files::CopyFileReplacing(dir.str() + "/1abc.gen", dir.str() + "/mum1.gen") == false)
      << "the source is looked up exactly";
  ASSERT_TRUE(files::CopyFileReplacing(dir.str() + "/1ABC.gen", dir.str() + "/mum1.gen"));
  EXPECT_EQ(ReadText(dir / "MUM1.gen"), "genome");
  EXPECT_FALSE(fs::exists(dir / "mum1.gen")) << "never doubled";
  ASSERT_TRUE(files::CopyFileReplacing(dir.str() + "/1ABC.gen", dir.str() + "/dad1.gen"));
  EXPECT_EQ(ReadText(dir / "dad1.gen"), "genome");
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 3)
      << "no temporary file left behind";
}

TEST(Files, FailedCopyLeavesTheTargetWhole) {
  support::TempDir dir;
  WriteText(dir / "mum1.gen", "old");
  EXPECT_FALSE(files::CopyFileReplacing(dir.str() + "/missing.gen", dir.str() + "/mum1.gen"));
  fs::create_directory(dir / "dad1.gen");
  WriteText(dir / "1ABC.gen", "genome");
  EXPECT_FALSE(files::CopyFileReplacing(dir.str() + "/1ABC.gen", dir.str() + "/dad1.gen"));
  EXPECT_FALSE(files::CopyFileReplacing(dir.str() + "/1ABC.gen", dir.str() + "/nowhere/mum2.gen"));
  EXPECT_EQ(ReadText(dir / "mum1.gen"), "old");
  // A read-only target is not to be written, by its owner or by root.
  WriteText(dir / "dad2.gen", "kept");
  fs::permissions(dir / "dad2.gen", fs::perms::owner_read | fs::perms::group_read);
  EXPECT_FALSE(files::CopyFileReplacing(dir.str() + "/1ABC.gen", dir.str() + "/DAD2.gen"));
  EXPECT_EQ(ReadText(dir / "dad2.gen"), "kept");
  EXPECT_EQ(fs::status(dir / "dad2.gen").permissions(),
            fs::perms::owner_read | fs::perms::group_read);
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 4);
}

TEST(Files, FileSystemTextIsUtf8WithBadBytesReplaced) {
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
