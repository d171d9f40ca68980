#include "catalogue/ExportDirectoryScan.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#ifndef _WIN32
#include <sys/wait.h>
#endif

#include <algorithm>

#include "ExpFileWriter.h"
#include "platform/files/FileSystem.h"
#include "support/TempDir.h"
#include "testing/RecordingWindow.h"

namespace quillary {
namespace {

namespace fs = std::filesystem;

class ScanTest : public ::testing::Test {
 protected:
  support::TempDir dir;
  CreatureRecord* head = nullptr;
  support::RecordingWindow progress;
  ~ScanTest() override { FreeCatalogue(head); }

  void Exp(const fs::path& relative, const std::string& name) {
    demo::WriteExpFile(dir / relative, {.genomeId = "1AAA", .name = name});
  }
  std::vector<std::string> NamesFromHead() const {
    std::vector<std::string> names;
    for (auto* r = head; r; r = r->pNext) names.push_back(r->pszName);
    return names;
  }
  int Read(const std::string& root) {
    progress.SetRange(0, 8);
    progress.SetStep(1);
    return ScanExportDirectory(files::HostFileSystem(), root, &head, &progress);
  }
};

TEST_F(ScanTest, OwnEntriesBeforeSubdirectoriesAndEverySubdirectoryInFull) {
  Exp("a.exp", "a");
  Exp("sub/c.exp", "c");
  Exp("sub/deeper/d.exp", "d");
  Exp("other/e.EXP", "e");
  demo::WriteBytes(dir / "notes.txt", {1, 2, 3});
  demo::WriteBytes(dir / "broken.exp", {1, 2, 3});

  EXPECT_EQ(ScanExportDirectory(files::HostFileSystem(), dir.str(), nullptr, nullptr), 5);
  EXPECT_EQ(head, nullptr);
  EXPECT_EQ(Read(dir.str()), 5);
  // Every entry is stepped, the unusable one too.
  EXPECT_EQ(progress.stepCount, 5);

  // The list runs from the file read last: a first, then each subdirectory in full, "other"
  // before "sub".
  EXPECT_EQ(NamesFromHead(), (std::vector<std::string>{"d", "c", "e", "a"}));
}

TEST_F(ScanTest, EntriesAreReadInOneOrderOnEveryFileSystem) {
  // By name with ASCII letters as upper case, as NTFS and Wine list them ('_' after 'Z'),
  // names that differ only in case by their bytes; whatever order the file system keeps.
  for (const char* name :
       {"zed.exp", "_x.exp", "a.exp", "B.exp", "A.exp", "\xC9mile.exp", "b1.exp"})
    Exp(name, name);
  Read(dir.str());
  auto names = NamesFromHead();
  std::reverse(names.begin(), names.end());
  std::vector<std::string> expected = {"A.exp",   "a.exp",  "B.exp",       "b1.exp",
                                       "zed.exp", "_x.exp", "\xC9mile.exp"};
  // Where names are found without regard to case (Windows), "a.exp" replaced "A.exp"'s content.
  if (std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()) == 6)
    expected.erase(expected.begin() + 1);
  EXPECT_EQ(names, expected);
}

TEST_F(ScanTest, DirectoryNamedExpIsCountedAndWalked) {
  Exp("box.exp/inner.exp", "inner");
  EXPECT_EQ(Read(dir.str()), 2);
  EXPECT_EQ(NamesFromHead(), std::vector<std::string>{"inner"});
}

TEST_F(ScanTest, TheWalkStaysInItsFolderThoughTheFolderMayBeALink) {
  Exp("game/a.exp", "a");
  Exp("game/sub/b.exp", "b");
  Exp("elsewhere/o.exp", "o");
  // Links to directories inside the walk are not entered: out of it, back into it, to a
  // directory it walks anyway, or to nothing.
  fs::create_directory_symlink(dir / "elsewhere", dir / "game" / "out");
  fs::create_directory_symlink(dir.path(), dir / "game" / "sub" / "loop");
  fs::create_directory_symlink(dir / "game" / "sub", dir / "game" / "again");
  fs::create_directory_symlink(dir / "missing", dir / "game" / "dangling");
  // A link to an exported file is a file like any other.
  fs::create_symlink(dir / "elsewhere" / "o.exp", dir / "game" / "linked.exp");
  // The main directory itself may be a link.
  fs::create_directory_symlink(dir / "game", dir / "main");
  for (const char* main : {"game", "main"}) {
    FreeCatalogue(head);
    EXPECT_EQ(Read((dir / main).string()), 3) << main;
    auto names = NamesFromHead();
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"a", "b", "o"})) << main;
  }
}

TEST_F(ScanTest, MissingAndUnreadableDirectoriesContributeNothing) {
  EXPECT_EQ(
      ScanExportDirectory(files::HostFileSystem(), (dir / "missing").string(), nullptr, nullptr),
      0);
  Exp("locked/x.exp", "x");
  Exp("open/y.exp", "y");
  fs::permissions(dir / "locked", fs::perms::none);
  if (::access((dir / "locked").string().c_str(), R_OK) != 0) {
    EXPECT_EQ(Read(dir.str()), 1);
    return;
  }
#ifdef _WIN32
  GTEST_SKIP() << "an unreadable directory is made with POSIX permissions";
#else
  // Permissions do not bind root (as in CI): the walk is made by a child that has become
  // nobody, and its count comes back as the exit status.
  fs::permissions(dir.path(), fs::perms::all);
  fs::permissions(dir / "open", fs::perms::all);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(100);
    ::_exit(ScanExportDirectory(files::HostFileSystem(), dir.str(), nullptr, nullptr));
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1) << "only the readable directory's entry";
#endif
}

TEST_F(ScanTest, EntryThatVanishedSinceTheCountIsCountedButYieldsNothing) {
  Exp("a.exp", "a");
  Exp("b.exp", "b");
  ASSERT_EQ(ScanExportDirectory(files::HostFileSystem(), dir.str(), nullptr, nullptr), 2);
  fs::remove(dir / "b.exp");
  EXPECT_EQ(Read(dir.str()), 1);
  EXPECT_EQ(NamesFromHead(), std::vector<std::string>{"a"});
}

#ifndef _WIN32
// Ten thousand levels: the walk keeps its own stack, and the levels whose path is longer than
// the platform allows are simply unreadable. (Windows paths end at 260 characters, long before.)
TEST_F(ScanTest, TenThousandLevelsDeepEnds) {
  const fs::path start = fs::current_path();
  fs::current_path(dir.path());
  Exp("top.exp", "top");
  const int levels = 10000;
  for (int i = 0; i < levels; ++i) {
    ASSERT_EQ(::mkdir("d", 0700), 0);
    ASSERT_EQ(::chdir("d"), 0);
    if (i == 100) {
      const auto bytes = demo::MakeExpBytes({.name = "deep"});
      demo::WriteBytes("deep.exp", bytes);
    }
  }
  fs::current_path(dir.path());
  EXPECT_EQ(Read(dir.str()), 2);
  EXPECT_EQ(NamesFromHead(), (std::vector<std::string>{"deep", "top"}));

  // Tear down from the bottom: the deep paths are too long for a path-based removal.
  for (int i = 0; i < levels; ++i) ASSERT_EQ(::chdir("d"), 0);
  for (int i = 0; i < levels; ++i) {
    ASSERT_EQ(::chdir(".."), 0);
    ::unlink("d/deep.exp");
    ASSERT_EQ(::rmdir("d"), 0);
  }
  fs::current_path(start);
}
#endif

TEST(SteppedPosition, WrapsPastTheMaximum) {
  int position = 0;
  std::vector<int> seen;
  for (int i = 0; i < 20; ++i) {
    position = SteppedPosition(position, 1, 0, 8);
    seen.push_back(position);
    EXPECT_GE(position, 0);
    EXPECT_LE(position, 8);
  }
  EXPECT_EQ(seen[7], 8);
  EXPECT_EQ(seen[8], 1);
}

}  // namespace
}  // namespace quillary
