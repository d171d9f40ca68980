/*
 * Runs the catalogue load against real temporary folders and in-memory file systems, and checks
 * the records it links, the calls it makes of the window and how it stops or fails. The LoadTest
 * cases go through LoadCatalogue with a main folder and list that persist between loads, apart
 * from the stopping case. That one and the LoadAhead cases call ReadCatalogue directly, with
 * progress bars or disks that interfere at a chosen moment.
 */
#include "catalogue/CatalogueLoad.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <initializer_list>
#include <new>

#include "ExpFileWriter.h"
#include "platform/files/FileSystem.h"
#include "support/TempDir.h"
#include "testing/ForwardingFileSystem.h"
#include "testing/MemoryFileSystem.h"
#include "testing/RecordingWindow.h"

namespace quillary {
namespace {

class LoadTest : public ::testing::Test {
 protected:
  support::TempDir dir;
  support::RecordingWindow window;
  std::string m_szMainDir;
  CreatureRecord* m_pFirstCreature = nullptr;
  // The list belongs to the fixture, so whatever the last load left is freed here, even when an
  // assertion ended the test early.
  ~LoadTest() override { FreeCatalogue(m_pFirstCreature); }

  // Both the folder and the list head are read and changed by the load, so a second call in one
  // test starts from what the first left.
  void Load() { LoadCatalogue(m_szMainDir, m_pFirstCreature, window); }
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (auto* r = m_pFirstCreature; r; r = r->pNext) names.push_back(r->pszName);
    return names;
  }
};

TEST_F(LoadTest, ReadsFromTheFileSystemItIsGiven) {
  // Upper-case names, a second case of a name and a subdirectory, all in memory.
  files::MemoryFileSystem memory;
  auto add = [&](const std::string& path, const demo::ExpFileLayout& layout) {
    const auto bytes = demo::MakeExpBytes(layout);
    memory.AddFile(path, std::string(bytes.begin(), bytes.end()));
  };
  add("/world/B.EXP", {.genomeId = "2KID", .motherId = "1MUM", .name = "Kid"});
  add("/world/a.exp", {.genomeId = "1MUM", .name = "Mum"});
  add("/world/old/c.exp", {.genomeId = "3OLD", .name = "Old"});
  memory.AddFile("/world/notes.txt", "not a creature");
  window.files = &memory;
  m_szMainDir = "/world";
  Load();
  // The order is the reverse of a.exp, B.EXP, old/c.exp, although the memory file system lists
  // "B.EXP" before "a.exp" by byte order. The text file gives no record, and Grendel comes last.
  EXPECT_EQ(Names(), (std::vector<std::string>{"Old", "Kid", "Mum", "Grendel"}));
  // The second record is Kid and the third is Mum, so the mother link must lead to the very record
  // in the list, not to a copy.
  EXPECT_EQ(m_pFirstCreature->pNext->pMother, m_pFirstCreature->pNext->pNext);
}

TEST_F(LoadTest, ReadsLinksAppendsGrendelAndShowsAncestors) {
  demo::WriteExpFile(dir / "a.exp", {.genomeId = "1MUM", .name = "Mum"});
  // The mother's id differs from Mum's only in case and must still link. The father's id matches
  // Grendel's in the same way, yet must stay unlinked.
  demo::WriteExpFile(dir / "b.exp",
                     {.genomeId = "2KID", .motherId = "1mum", .fatherId = "gren", .name = "Kid"});
  m_szMainDir = dir.str() + files::kSeparator;
  Load();

  EXPECT_EQ(m_szMainDir, dir.str());
  ASSERT_EQ(Names().size(), 3u);
  EXPECT_EQ(Names().back(), "Grendel");
  const CreatureRecord* grendel = m_pFirstCreature->pNext->pNext;
  EXPECT_EQ(grendel->pszGenomeId, "Gren");
  EXPECT_EQ(grendel->pszMotherId, "Gren");
  EXPECT_EQ(grendel->pszFatherId, "Gren");
  EXPECT_EQ(grendel->pszFilePath, "");
  EXPECT_EQ(grendel->pPrev, m_pFirstCreature->pNext);
  // Kid is looked up by name, so this check does not depend on the order of the two files.
  for (auto* r = m_pFirstCreature; r; r = r->pNext) {
    if (r->pszName == "Kid") {
      ASSERT_NE(r->pMother, nullptr);
      EXPECT_EQ(r->pMother->pszName, "Mum");
      EXPECT_EQ(r->pFather, nullptr) << "no record is ever linked to the Grendel record";
    }
  }
  // The two steps do not appear because the window only counts them. The status shows the folder
  // without the separator it was given.
  const std::vector<std::string> expected = {"status Loading ...",
                                             "range 0 8",
                                             "step 1",
                                             "pos 0",
                                             "ancestors checked",
                                             "descendants unchecked",
                                             "show ancestors",
                                             "status " + dir.str()};
  EXPECT_EQ(window.calls, expected);
}

TEST_F(LoadTest, OnlyOneTrailingSeparatorIsRemoved) {
  demo::WriteExpFile(dir / "a.exp", {.name = "A"});
  const std::string separator(1, files::kSeparator);
  // With two separators at the end, one is cut and one stays in the folder's name. The file path
  // then has two again, since joining adds its own.
  m_szMainDir = dir.str() + separator + separator;
  Load();
  EXPECT_EQ(m_szMainDir, dir.str() + separator);
  EXPECT_EQ(window.statusTexts.back(), dir.str() + separator);
  EXPECT_EQ(m_pFirstCreature->pszFilePath, dir.str() + separator + separator + "a.exp");
}

TEST_F(LoadTest, CountingNothingChangesNothingButTheStatusAndTheSeparator) {
  demo::WriteExpFile(dir / "first" / "a.exp", {.name = "A"});
  m_szMainDir = (dir / "first").string();
  Load();
  // Kept as a pointer, not as names: the test wants the same records still in place, not an equal
  // list read again.
  const CreatureRecord* before = m_pFirstCreature;
  // Drops the calls of the first load, so that the comparison below covers only the second.
  window.calls.clear();

  std::filesystem::create_directory(dir / "empty");
  m_szMainDir = (dir / "empty").string() + files::kSeparator;
  Load();
  EXPECT_EQ(m_szMainDir, (dir / "empty").string());
  EXPECT_EQ(m_pFirstCreature, before);
  EXPECT_EQ(window.calls, (std::vector<std::string>{"status Loading ...",
                                                    "status No exported Norn files found"}));
}

TEST_F(LoadTest, NoUsableEntryLeavesAnEmptyCatalogueWithoutGrendel) {
  demo::WriteExpFile(dir / "good.exp", {.name = "A"});
  m_szMainDir = dir.str();
  Load();
  ASSERT_NE(m_pFirstCreature, nullptr);
  std::filesystem::remove(dir / "good.exp");
  // The name makes this file count as an entry, but its bytes give no record. So the old catalogue
  // is given up, unlike with the empty folder above, and the last status is the folder and not the
  // message that nothing was found.
  demo::WriteBytes(dir / "bad.exp", std::vector<unsigned char>(3000, 0));
  Load();
  EXPECT_EQ(m_pFirstCreature, nullptr);
  EXPECT_EQ(window.calls.back(), "status " + dir.str());
}

TEST_F(LoadTest, TwentyEntriesStepTwentyTimesWithinTheRange) {
  for (int i = 0; i < 20; ++i)
    demo::WriteExpFile(dir / ('c' + std::to_string(i) + ".exp"), {.name = "C"});
  m_szMainDir = dir.str();
  Load();
  EXPECT_EQ(window.stepCount, 20);
  // Twenty steps of 1 would pass the end of the range 0 to 8; the highest position seen shows that
  // the bar stays inside it. The final 0 comes from the load setting the position back.
  EXPECT_LE(window.maxPositionSeen, 8);
  EXPECT_EQ(window.position, 0);
  // The twenty files and Grendel.
  EXPECT_EQ(Names().size(), 21u);
}

// The window runs the walk on a thread of its own and stops it when it closes or loads again.
TEST_F(LoadTest, AStoppedWalkEndsAtTheNextEntryAndGivesNoCatalogue) {
  files::MemoryFileSystem memory;
  for (int i = 0; i < 20; ++i) {
    const auto bytes = demo::MakeExpBytes({.name = "C" + std::to_string(i)});
    memory.AddFile("/world/c" + std::to_string(i) + ".exp",
                   std::string(bytes.begin(), bytes.end()));
  }
  // A bar whose fifth step stops the walk, as closing the window would.
  struct StoppingBar final : ProgressControl {
    std::stop_source stop;
    int steps = 0, stopAt = 5;
    void SetRange(int, int) override {}
    void SetStep(int) override {}
    void StepIt() override {
      // Compared for equality, so the stop is requested once, and the count can go on in a later
      // read with the same bar.
      if (++steps == stopAt) stop.request_stop();
    }
    void SetPos(int) override {}
  } bar;
  EXPECT_FALSE(ReadCatalogue(memory, "/world", bar, bar.stop.get_token()));
  EXPECT_EQ(bar.steps, 5) << "no entry read after the stop";
  // The stop source still holds its request from the first call, so this walk is stopped from the
  // outset and the count stays at 5.
  EXPECT_FALSE(ReadCatalogue(memory, "/world", bar, bar.stop.get_token()));
  EXPECT_EQ(bar.steps, 5) << "stopped before it starts: nothing read";
  // Stopped at the last entry: every entry read, but no catalogue comes of it.
  StoppingBar last;
  // Each entry makes one step, so step 20 belongs to the last of the twenty files.
  last.stopAt = 20;
  EXPECT_FALSE(ReadCatalogue(memory, "/world", last, last.stop.get_token()));
  EXPECT_EQ(last.steps, 20);

  // Called without a token, so the request still held by the bar does not matter. Twenty more
  // steps on top of the 5 make 25.
  const auto whole = ReadCatalogue(memory, "/world", bar);
  ASSERT_TRUE(whole);
  EXPECT_EQ(whole->count, 20);
  EXPECT_EQ(bar.steps, 25);
}

// The walk lists ahead while what it has listed is read: here a later folder cannot be listed
// until an export of the first has been opened, which a load that listed everything first would
// wait for without end.
// A world in memory: an export at each of `paths`, named by its path.
void AddExports(files::MemoryFileSystem& memory, std::initializer_list<const char*> paths) {
  for (const char* path : paths) {
    const auto bytes = demo::MakeExpBytes({.name = path});
    memory.AddFile(path, std::string(bytes.begin(), bytes.end()));
  }
}

TEST(LoadAhead, TheFirstFolderIsReadWhileTheWalkListsTheRest) {
  files::MemoryFileSystem memory;
  AddExports(memory, {"/world/a/a.exp", "/world/b/b.exp"});
  struct WaitingDisk final : files::ForwardingFileSystem {
    using ForwardingFileSystem::ForwardingFileSystem;
    std::promise<void> opened;
    // Must be declared after `opened`, from which it is initialised.
    std::shared_future<void> firstOpened = opened.get_future().share();
    bool told = false;
    files::FileResult<files::DirectoryListing> ListDirectory(const std::string& path) override {
      // The path is built with JoinPath so that it compares equal whichever separator the platform
      // uses. The wait is bounded: if no file is opened within 20 seconds, the folder fails to
      // list and the test fails instead of hanging.
      if (path == files::JoinPath("/world", "b") &&
          firstOpened.wait_for(std::chrono::seconds(20)) != std::future_status::ready)
        return files::FileError{"list", path, "nothing of /world/a was read meanwhile"};
      return ForwardingFileSystem::ListDirectory(path);
    }
    files::FileResult<std::unique_ptr<files::FileReader>> OpenRegularFile(
        const std::string& path) override {
      // A promise can be set only once and a second set_value would throw, so `told` lets only the
      // first opening through.
      if (!told) opened.set_value(), told = true;
      return ForwardingFileSystem::OpenRegularFile(path);
    }
  } disk(memory);
  support::RecordingWindow window;
  const auto reading = ReadCatalogue(disk, "/world", window);
  ASSERT_TRUE(reading);
  EXPECT_EQ(reading->count, 2) << "both folders listed";
}

// What the walk's own thread throws (memory exhausted) reaches the load's caller, with nothing
// of the load left behind.
TEST(LoadAhead, AFailureOfTheWalkReachesTheCaller) {
  files::MemoryFileSystem memory;
  AddExports(memory, {"/world/a.exp", "/world/sub/b.exp"});
  struct ExhaustedDisk final : files::ForwardingFileSystem {
    using ForwardingFileSystem::ForwardingFileSystem;
    files::FileResult<files::DirectoryListing> ListDirectory(const std::string& path) override {
      // The main folder itself lists normally, so the failure comes when the walk has already
      // found a.exp and the load is under way.
      if (path == files::JoinPath("/world", "sub")) throw std::bad_alloc();
      return ForwardingFileSystem::ListDirectory(path);
    }
  } disk(memory);
  support::RecordingWindow window;
  // The exception must arrive with its own type, not as an empty result like that of a stopped
  // walk.
  EXPECT_THROW(ReadCatalogue(disk, "/world", window), std::bad_alloc);
}

}  // namespace
}  // namespace quillary
