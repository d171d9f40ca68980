// The contract of FileSystem, held by the disk's implementation and by the one in memory alike.
#include "platform/files/FileSystem.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <mutex>
#include <stop_token>
#include <thread>

#include "support/FileText.h"
#include "support/TempDir.h"
#include "testing/MemoryFileSystem.h"

namespace quillary {
namespace {

namespace fs = std::filesystem;

// One file system under test, with a folder to work in and ways to set it up and look.
class Place {
 public:
  // The fixture owns its place through a pointer to this base, so without a virtual destructor
  // deleting it would not properly destroy the disk's temporary folder or the memory file system
  // held in the derived class.
  virtual ~Place() = default;
  // The fixture binds this reference once and uses it for the whole test, so an implementation has
  // to hand out an object that lives at least as long as the place.
  virtual files::FileSystem& Files() = 0;
  virtual std::string Root() const = 0;
  // Setting up and reading back go round the interface under test: the disk's place uses
  // std::filesystem and the text helpers, the one in memory its own AddFile and Content. A save
  // that went wrong therefore cannot be hidden by a read that goes wrong in the same way.
  virtual void Write(const std::string& name, const std::string& content) = 0;
  virtual void MakeDirectory(const std::string& name) = 0;
  virtual void MakeReadOnly(const std::string& name) = 0;
  virtual std::string Read(const std::string& name) = 0;
  std::string Path(const std::string& name) const { return Root() + "/" + name; }
  // Counts files and folders directly in the root, which is how the tests notice a leftover
  // temporary file or a target doubled under another case. A failed listing counts as 0, so a test
  // that expects entries fails on the number instead of reading an empty result.
  std::size_t EntryCount() {
    const auto listing = Files().ListDirectory(Root());
    return listing ? listing->entries.size() : 0;
  }
};

class DiskPlace final : public Place {
 public:
  // The host's file system is not owned here; what belongs to this place alone is the folder in
  // dir_.
  files::FileSystem& Files() override { return files::HostFileSystem(); }
  std::string Root() const override { return dir_.str(); }
  void Write(const std::string& name, const std::string& content) override {
    support::WriteText(dir_ / name, content);
  }
  void MakeDirectory(const std::string& name) override { fs::create_directories(dir_ / name); }
  void MakeReadOnly(const std::string& name) override {
    // By default permissions replaces the whole mode instead of adding to it, so the file ends
    // with read for owner and group only and its write bits are gone.
    fs::permissions(dir_ / name, fs::perms::owner_read | fs::perms::group_read);
  }
  std::string Read(const std::string& name) override { return support::ReadText(dir_ / name); }

 private:
  support::TempDir dir_;
};

class MemoryPlace final : public Place {
 public:
  // Root is virtual, but called from this constructor it resolves to the override in this class,
  // and files_ is already built because members are initialised before the body runs.
  MemoryPlace() { files_.AddDirectory(Root()); }  // as the disk's place is made
  files::FileSystem& Files() override { return files_; }
  std::string Root() const override { return "/work"; }
  void Write(const std::string& name, const std::string& content) override {
    files_.AddFile(Path(name), content);
  }
  void MakeDirectory(const std::string& name) override { files_.AddDirectory(Path(name)); }
  void MakeReadOnly(const std::string& name) override { files_.SetReadOnly(Path(name), true); }
  std::string Read(const std::string& name) override {
    // A file that is not there reads as "(none)", so a comparison fails with a readable text
    // instead of touching an empty optional.
    return files_.Content(Path(name)).value_or("(none)");
  }

 private:
  files::MemoryFileSystem files_;
};

// GoogleTest builds a new fixture for each test and each parameter, so every test starts from its
// own empty root, and the exact entry counts below rely on that.
class FileSystemContract : public ::testing::TestWithParam<const char*> {
 protected:
  // The parameter is a C string, so it is wrapped in a string_view to compare text and not
  // addresses. Whatever is not "disk" gets the memory place. One branch is converted to
  // unique_ptr<Place> by hand because pointers to the two derived classes have no common type for
  // the conditional.
  std::unique_ptr<Place> place = std::string_view(GetParam()) == "disk"
                                     ? std::unique_ptr<Place>(std::make_unique<DiskPlace>())
                                     : std::make_unique<MemoryPlace>();
  // Has to stay declared after place: members are initialised in the order of their declaration,
  // and this one dereferences it.
  files::FileSystem& files = place->Files();
};

TEST_P(FileSystemContract, ListingAndExistence) {
  place->Write("a.exp", "a");
  place->MakeDirectory("sub");
  const auto listing = files.ListDirectory(place->Root());
  ASSERT_TRUE(listing);
  // A copy, because the listing is const, and sorted because the order in which entries are listed
  // is not part of the contract.
  auto entries = listing->entries;
  std::sort(entries.begin(), entries.end(),
            [](const auto& x, const auto& y) { return x.name < y.name; });
  // Asserted, not merely expected, since the lines below index both entries.
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].name, "a.exp");
  EXPECT_FALSE(entries[0].isDirectory);
  EXPECT_EQ(entries[1].name, "sub");
  EXPECT_TRUE(entries[1].isDirectory);
  EXPECT_FALSE(files.ListDirectory(place->Path("missing")));
  EXPECT_FALSE(files.ListDirectory(place->Path("a.exp"))) << "a file is no directory";
  // The id has to tell one folder from another.
  EXPECT_NE(files.ListDirectory(place->Root())->id, files.ListDirectory(place->Path("sub"))->id);
  EXPECT_TRUE(files.PathExists(place->Path("sub")));
  EXPECT_FALSE(files.PathExists(place->Path("none")));
}

TEST_P(FileSystemContract, ReadingRegularFiles) {
  place->Write("a.exp", "abcdef");
  place->Write("empty.exp", "");
  place->MakeDirectory("dir.exp");
  const auto bytes = files.ReadRegularFile(place->Path("a.exp"));
  ASSERT_TRUE(bytes);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes->data.get()), bytes->size), "abcdef");
  // The limit is inclusive: six bytes pass under a limit of 6, and under 5 the read fails as a
  // whole instead of returning the first five.
  EXPECT_TRUE(files.ReadRegularFile(place->Path("a.exp"), 6));
  EXPECT_FALSE(files.ReadRegularFile(place->Path("a.exp"), 5)) << "larger than allowed";
  // An empty file is a failure, not a result of zero bytes, so a caller that gets a result has at
  // least one byte.
  EXPECT_FALSE(files.ReadRegularFile(place->Path("empty.exp")));
  EXPECT_FALSE(files.ReadRegularFile(place->Path("dir.exp")));
  EXPECT_FALSE(files.ReadRegularFile(place->Path("missing.exp")));
}

// Where the platform opens several files at once, each is still handed over once, with its own
// index, and a stop leaves the rest unopened.
TEST_P(FileSystemContract, OpeningManyFilesHandsEachOverOnceUnderItsIndex) {
  std::vector<std::string> paths, expected;
  for (int i = 0; i < 40; ++i) {
    // Appended, not added to a literal: GCC 12 warns falsely of that at -O3 (its bug 105329).
    const std::string name = std::string("c").append(std::to_string(i)).append(".exp");
    // The first content, "creature 0", is 10 bytes long; the last check of this test counts on
    // that size.
    const std::string content = std::string("creature ").append(std::to_string(i));
    place->Write(name, content);
    paths.push_back(place->Path(name));
    expected.push_back(content);
  }
  place->MakeDirectory("dir.exp");
  for (const char* unusable : {"missing.exp", "dir.exp"}) {
    // Both go in at index 7, so dir.exp, inserted second, ends at 7 and missing.exp at 8, and
    // c7.exp moves to 9. Failures in the middle of the batch show that they neither end it nor
    // shift the indexes after them. There are now 42 paths.
    paths.insert(paths.begin() + 7, place->Path(unusable));
    expected.insert(expected.begin() + 7, "open failed");
  }

  // The use may be called from several threads at once; this guards got, uses and the countdown in
  // stopAfter.
  std::mutex mutex;
  std::vector<std::string> got(paths.size());
  std::vector<int> uses(paths.size());
  std::stop_source stop;
  // Starting at the number of paths, the countdown reaches zero at the last file, so the first run
  // hands over everything and still leaves the stop requested. The second run depends on that.
  std::size_t stopAfter = paths.size();
  const files::FileSystem::OpenedFileUse use = [&](std::size_t i,
                                                   files::FileResult<
                                                       std::unique_ptr<files::FileReader>>
                                                       file) {
    std::string text = "open failed";
    if (file) {
      // The buffer is made as large as the reader says the file is, then cut to the bytes really
      // read. A failed read leaves an empty text, which matches none of the expected ones.
      text.assign(static_cast<std::size_t>((*file)->Size()), '\0');
      const auto n = (*file)->Read({reinterpret_cast<unsigned char*>(text.data()), text.size()});
      text.resize(n ? *n : 0);
    }
    // Taken only after the file is read, so that reads on different threads can overlap.
    const std::lock_guard lock(mutex);
    got[i] = std::move(text);
    // Only the first use of an index counts down. After zero the unsigned counter wraps to a huge
    // value, so uses that arrive after the stop do not request it again.
    if (++uses[i] == 1 && --stopAfter == 0) stop.request_stop();
  };
  files.OpenRegularFiles(paths, use, stop.get_token());
  // Read without the lock: OpenRegularFiles must not return before its last use has ended.
  EXPECT_EQ(got, expected);
  EXPECT_EQ(uses, std::vector<int>(paths.size(), 1));

  // Stopped after five: the opens under way may end, none is handed over twice, and what was
  // not yet opened stays so.
  std::fill(uses.begin(), uses.end(), 0);
  // The token is still stopped from the first run, so no use runs in the next call and the five
  // remain for the run after it.
  stopAfter = 5;
  files.OpenRegularFiles(paths, use, stop.get_token());
  EXPECT_EQ(std::count(uses.begin(), uses.end(), 0), static_cast<long>(paths.size()))
      << "stopped before it started";
  // A requested stop cannot be taken back, so a new source replaces the old one. The use holds
  // stop by reference and so requests the stop on the new one.
  stop = {};
  files.OpenRegularFiles(paths, use, stop.get_token());
  // At least five, because the stop is requested by the fifth use itself.
  EXPECT_GE(std::count(uses.begin(), uses.end(), 1), 5);
  // Of 42 paths at most 21 may have been handed over, which leaves room for 16 opens already under
  // way when the fifth asked for the stop.
  EXPECT_GT(std::count(uses.begin(), uses.end(), 0), 20);
  EXPECT_EQ(std::count_if(uses.begin(), uses.end(), [](int n) { return n > 1; }), 0);

  // Two callers at once, as a load started again while the last one ends: each gets its own.
  std::vector<std::string> first(paths.size()), second(paths.size());
  // No mutex is needed here: each call fills a vector of its own, and each index writes only its
  // own string.
  const auto into = [&](std::vector<std::string>& out) {
    return [&out](std::size_t i, files::FileResult<std::unique_ptr<files::FileReader>> file) {
      out[i] = file ? std::to_string((*file)->Size()) : "open failed";
    };
  };
  {
    // The jthread joins at the end of this block, so first is complete before it is compared. The
    // empty stop token can never be stopped.
    std::jthread other([&] { files.OpenRegularFiles(paths, into(first), {}); });
    files.OpenRegularFiles(paths, into(second), {});
  }
  EXPECT_EQ(first, second);
  EXPECT_EQ(first[7], "open failed");
  EXPECT_EQ(first[0], "10");
}

// Files of several folders in one batch, named every way a caller may name them, are opened as
// each is opened alone: the same content, or the same failure.
TEST_P(FileSystemContract, OpeningManyFilesAcrossFoldersGivesWhatOpeningEachGives) {
  place->MakeDirectory("one");
  place->MakeDirectory("two");
  place->Write("one/a.exp", "one a");
  place->Write("one/b.exp", "one b");
  place->Write("two/a.exp", "two a");
  place->Write("top.exp", "top");
  for (const char* name : {"two/c.exp", "one/d.exp", "one/e.exp", "one/f.exp"})
    place->Write(name, name);
  // These four come first in paths, so that the last check can find them at indexes 0 to 3.
  const std::vector<std::string> opened = {"one/a.exp", "two/a.exp", "one/b.exp", "top.exp"};
  std::vector<std::string> paths;
  for (const auto& name : opened) paths.push_back(place->Path(name));
  for (const char* other : {
           // Each names a file of its own: one opened for nobody else (Windows) and named
           // twice would be open twice at once.
           "one/../two/c.exp",  // through the parent
           "./one/d.exp",       // through "."
           "ONE/E.EXP",         // another case: found where names ignore it
           "one/f.exp.",        // a trailing dot, which Windows takes off
           "missing/a.exp",     // in a folder that is not there
           "one/missing.exp",   // not in its folder
           "two",               // a folder
           "one/a.exp:stream",  // a stream where the platform has them
           "top.exp/a.exp",     // below a file
       })
    paths.push_back(place->Path(other));

  // A failure becomes its full description, with operation, path and reason, so the batch has to
  // fail with the same error as a single open, not merely fail too.
  const auto describe = [](const files::FileResult<std::unique_ptr<files::FileReader>>& file) {
    if (!file) return "failed: " + files::Describe(file.error());
    std::string text(static_cast<std::size_t>((*file)->Size()), '\0');
    const auto n = (*file)->Read({reinterpret_cast<unsigned char*>(text.data()), text.size()});
    text.resize(n ? *n : 0);
    return text;
  };
  std::vector<std::string> alone, together(paths.size());
  // Each reader is a temporary that is gone at the end of its statement, so no file is still open
  // from here when the batch opens it.
  for (const auto& path : paths) alone.push_back(describe(files.OpenRegularFile(path)));
  std::mutex mutex;
  files.OpenRegularFiles(
      paths,
      [&](std::size_t i, files::FileResult<std::unique_ptr<files::FileReader>> file) {
        auto text = describe(file);
        const std::lock_guard lock(mutex);
        together[i] = std::move(text);
      },
      {});
  EXPECT_EQ(together, alone);
  // Equality alone would also hold if every open failed alike; the known contents rule that out.
  EXPECT_EQ(std::vector(alone.begin(), alone.begin() + 4),
            (std::vector<std::string>{"one a", "two a", "one b", "top"}));
}

TEST_P(FileSystemContract, FindIgnoringCaseFindsTheFileUnderAnotherCase) {
  place->Write("ABCD.GEN", "x");
  // A path under which the file is found: its own spelling where names keep their case, the
  // one asked for where the file system ignores case itself (Windows).
  for (const char* asked : {"abcd.gen", "ABCD.GEN", "AbCd.GeN"}) {
    const auto found = files.FindIgnoringCase(place->Path(asked));
    ASSERT_TRUE(found) << asked;
    // Reads through the path that was returned, not the one asked for, since its spelling may
    // differ between file systems but it must open the file.
    const auto bytes = files.ReadRegularFile(*found);
    ASSERT_TRUE(bytes) << *found;
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes->data.get()), bytes->size), "x");
  }
  EXPECT_FALSE(files.FindIgnoringCase(place->Path("none.gen")));
}

TEST_P(FileSystemContract, CopyReplacesTheTargetUnderWhateverCaseItHas) {
  place->Write("1ABC.gen", "genome");
  place->Write("MUM1.gen", "old");
  if (!files.PathExists(place->Path("1abc.gen"))) {  // where names keep their case
    EXPECT_FALSE(files.CopyFileReplacing(place->Path("1abc.gen"), place->Path("mum1.gen")))
        << "the source is looked up exactly";
  }
  // The target is matched without regard to case, so mum1.gen overwrites MUM1.gen and the folder
  // keeps two entries. Where names keep their case, a plain copy would have made a third.
  ASSERT_TRUE(files.CopyFileReplacing(place->Path("1ABC.gen"), place->Path("mum1.gen")));
  EXPECT_EQ(place->Read("MUM1.gen"), "genome");
  EXPECT_EQ(place->EntryCount(), 2u) << "never doubled";
  ASSERT_TRUE(files.CopyFileReplacing(place->Path("1ABC.gen"), place->Path("dad1.gen")));
  EXPECT_EQ(place->Read("dad1.gen"), "genome");
  EXPECT_EQ(place->EntryCount(), 3u) << "no temporary file left behind";
}

TEST_P(FileSystemContract, FailedCopyLeavesTheTargetWhole) {
  place->Write("mum1.gen", "old");
  EXPECT_FALSE(files.CopyFileReplacing(place->Path("missing.gen"), place->Path("mum1.gen")));
  place->MakeDirectory("dad1.gen");
  place->Write("1ABC.gen", "genome");
  // A folder under the target's name is not replaced by a file.
  EXPECT_FALSE(files.CopyFileReplacing(place->Path("1ABC.gen"), place->Path("dad1.gen")));
  EXPECT_FALSE(files.CopyFileReplacing(place->Path("1ABC.gen"), place->Path("nowhere/mum2.gen")));
  EXPECT_EQ(place->Read("mum1.gen"), "old");
  // A read-only target is not to be written, by its owner or by root.
  place->Write("dad2.gen", "kept");
  place->MakeReadOnly("dad2.gen");
  // Asked for in another case, so the read-only file has to be found first and then respected,
  // instead of a new DAD2.gen appearing beside it.
  EXPECT_FALSE(files.CopyFileReplacing(place->Path("1ABC.gen"), place->Path("DAD2.gen")));
  EXPECT_EQ(place->Read("dad2.gen"), "kept");
  // The entries are mum1.gen, the folder dad1.gen, 1ABC.gen and dad2.gen: the failed copies left
  // nothing of their own.
  EXPECT_EQ(place->EntryCount(), 4u);
}

TEST_P(FileSystemContract, ReplacingAFileKeepsItWholeUntilTheRename) {
  place->Write("system.reg", "old");
  std::string seen;
  // The callback runs just before the rename. If it were not called, seen would stay empty and the
  // next check would fail.
  ASSERT_TRUE(files.ReplaceFileContents(place->Path("system.reg"), "new",
                                        [&] { seen = place->Read("system.reg"); }));
  EXPECT_EQ(seen, "old") << "the old file stands until the rename";
  EXPECT_EQ(place->Read("system.reg"), "new");
  EXPECT_EQ(place->EntryCount(), 1u) << "no temporary file left behind";
  // Replacing needs a file that is already there, unlike SaveFile, which makes one.
  EXPECT_FALSE(files.ReplaceFileContents(place->Path("missing.reg"), "x"));
}

TEST_P(FileSystemContract, SavingMakesOrReplacesAFile) {
  ASSERT_TRUE(files.SaveFile(place->Path("family.ged"), "first"));
  EXPECT_EQ(place->Read("family.ged"), "first");
  ASSERT_TRUE(files.SaveFile(place->Path("family.ged"), "second"));
  EXPECT_EQ(place->Read("family.ged"), "second");
  EXPECT_EQ(place->EntryCount(), 1u) << "no temporary file left behind";
  place->MakeDirectory("folder");
  EXPECT_FALSE(files.SaveFile(place->Path("folder"), "x")) << "a directory is not a file";
  EXPECT_FALSE(files.SaveFile(place->Path("missing/family.ged"), "x")) << "no directory made";
  place->Write("kept.ged", "kept");
  place->MakeReadOnly("kept.ged");
  EXPECT_FALSE(files.SaveFile(place->Path("kept.ged"), "x"));
  EXPECT_EQ(place->Read("kept.ged"), "kept");
}

TEST_P(FileSystemContract, AGroupOfCopiesIsReplacedTogetherOrNotAtAll) {
  place->Write("1ABC.gen", "mother");
  place->Write("2DEF.gen", "father");
  place->Write("mum1.gen", "old mother");
  place->Write("dad1.gen", "old father");
  place->MakeDirectory("dad2.gen");  // the second copy of the second group cannot be made
  // Each inner list is one group of source and target pairs, and there is one result for each
  // group, in the same order.
  const auto results =
      files.CopyFileGroupsReplacing({{{place->Path("1ABC.gen"), place->Path("mum1.gen")},
                                      {place->Path("2DEF.gen"), place->Path("dad1.gen")}},
                                     {{place->Path("1ABC.gen"), place->Path("mum2.gen")},
                                      {place->Path("2DEF.gen"), place->Path("dad2.gen")}},
                                     {{place->Path("missing.gen"), place->Path("mum1.gen")}}});
  ASSERT_EQ(results.size(), 3u);
  EXPECT_TRUE(results[0]);
  EXPECT_EQ(place->Read("mum1.gen"), "mother");
  EXPECT_EQ(place->Read("dad1.gen"), "father");
  ASSERT_FALSE(results[1]);
  EXPECT_EQ(results[1].error().operation, "replace");
  // The first copy of this group could have been made alone, but the group may leave neither.
  EXPECT_FALSE(files.PathExists(place->Path("mum2.gen"))) << "its partner failed";
  ASSERT_FALSE(results[2]);
  // The third group names mum1.gen again with a missing source; the file keeps what the first
  // group put there.
  EXPECT_EQ(place->Read("mum1.gen"), "mother") << "a later failed group undoes nothing";
  // The two sources, mum1.gen, dad1.gen and the folder dad2.gen.
  EXPECT_EQ(place->EntryCount(), 5u) << "no temporary file left behind";
}

TEST_P(FileSystemContract, FailuresSayWhatWasTriedWhereAndWhy) {
  place->Write("a.exp", "a");
  place->Write("empty.exp", "");
  place->MakeDirectory("folder");
  place->Write("kept.ged", "kept");
  place->MakeReadOnly("kept.ged");
  const std::string missing = place->Path("missing");
  struct Case {
    const char* what;
    // Held by value, because the result it is taken from is a temporary that does not outlive the
    // table's initialisation.
    files::FileError error;
    std::string operation, path;
  };
  // Every call in the table has to fail, since its error is taken without a check first. The
  // operation names the step that failed: a directory fails at "open", while an empty file, or one
  // byte against a limit of 0, fails at "read". A copy with a missing source reports the source's
  // path, not the target's.
  const Case cases[] = {
      {"list a missing directory", files.ListDirectory(missing).error(), "list", missing},
      {"list a file", files.ListDirectory(place->Path("a.exp")).error(), "list",
       place->Path("a.exp")},
      {"read a missing file", files.ReadRegularFile(missing).error(), "open", missing},
      {"read a directory", files.ReadRegularFile(place->Path("folder")).error(), "open",
       place->Path("folder")},
      {"read an empty file", files.ReadRegularFile(place->Path("empty.exp")).error(), "read",
       place->Path("empty.exp")},
      {"read too much", files.ReadRegularFile(place->Path("a.exp"), 0).error(), "read",
       place->Path("a.exp")},
      {"find", files.FindIgnoringCase(missing).error(), "find", missing},
      {"copy a missing source", files.CopyFileReplacing(missing, place->Path("b")).error(), "copy",
       missing},
      {"replace a missing file", files.ReplaceFileContents(missing, "x").error(), "replace",
       missing},
      {"save over a read-only file", files.SaveFile(place->Path("kept.ged"), "x").error(), "write",
       place->Path("kept.ged")},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.error.operation, c.operation) << c.what;
    EXPECT_EQ(c.error.path, c.path) << c.what;
    // The wording of the reason is left to each implementation, so only its presence is checked,
    // and the sentence below is built from whatever it says.
    EXPECT_FALSE(c.error.reason.empty()) << c.what;
    EXPECT_EQ(files::Describe(c.error),
              "Could not " + c.operation + " " + c.path + ": " + c.error.reason + ".")
        << c.what;
  }
}

// The same strings select the place in the fixture and name the tests, as in
// Both/FileSystemContract.ListingAndExistence/disk. A new parameter needs its own branch in the
// fixture, or it would run on the memory place under another name.
INSTANTIATE_TEST_SUITE_P(Both, FileSystemContract, ::testing::Values("disk", "memory"),
                         [](const auto& test) { return std::string(test.param); });

// The family files date each export by its file's modification, as the disk records it.
TEST(HostFileSystem, TellsWhenAFileWasLastWritten) {
  support::TempDir dir;
  support::WriteText(dir / "Alba.exp", "x");
  using namespace std::chrono;
  // 5 March 2021, 13:00:07 UTC, in whole seconds so that it can be compared exactly with the time
  // read back.
  const sys_seconds written = sys_days(year(2021) / 3 / 5) + hours(13) + seconds(7);
  // last_write_time takes a time of the file clock, whose epoch need not be the system clock's,
  // hence the conversion.
  fs::last_write_time(dir / "Alba.exp", file_clock::from_sys(written));
  const auto found = files::HostFileSystem().LastWriteTime((dir / "Alba.exp").string());
  ASSERT_TRUE(found);
  EXPECT_EQ(*found, written);
  const auto missing = files::HostFileSystem().LastWriteTime((dir / "missing.exp").string());
  // Asserted, because the next line reads the error, which is there only after a failure.
  ASSERT_FALSE(missing);
  EXPECT_FALSE(missing.error().reason.empty()) << "the system's reason";
}

}  // namespace
}  // namespace quillary
