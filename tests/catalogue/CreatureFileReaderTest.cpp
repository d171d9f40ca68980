/*
 * Pins down how a creature's name and identifiers get from exported bytes into the catalogue list.
 * The parser tests hand byte vectors, built by hand or by MakeExpBytes, straight to
 * ParseCreatureFile and look at the fields it returns. The reader tests go through a file system
 * with ReadCreatureFile and look at the list that grows behind head, or stays empty when a file is
 * unusable. One of them puts a counting wrapper around an in-memory file system to bound how much
 * is read. The last test compares a folder of real exports with a tab-separated list of expected
 * values.
 */
#include "catalogue/CreatureFileReader.h"

#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#endif

#include <cstdlib>
#include <cstring>
#include <fstream>

#include "ExpFileWriter.h"
#include "platform/files/FileSystem.h"
#include "support/TempDir.h"
#include "testing/ForwardingFileSystem.h"
#include "testing/MemoryFileSystem.h"
#include "text/Utf8.h"

namespace quillary {
namespace {

using demo::ExpFileLayout;
using demo::MakeExpBytes;

std::vector<unsigned char> Bytes(const ExpFileLayout& layout) { return MakeExpBytes(layout); }

// The smallest file that can yield a record: the marker at 2151 and both lengths 0.
std::vector<unsigned char> Smallest() {
  // The four marker words lie 8 bytes apart, so the marker fills 2151 to 2182. The length of the
  // leading text follows at 2183 and, with no leading text, the length of the name at 2184. That
  // makes 2185 bytes the least a file can have.
  std::vector<unsigned char> bytes(2185, 0x11);
  std::memcpy(&bytes[2151], "ras", 3);
  std::memcpy(&bytes[2159], "sei", 3);
  std::memcpy(&bytes[2167], "wah", 3);
  std::memcpy(&bytes[2175], "wee", 3);
  bytes[2183] = 0;
  bytes[2184] = 0;
  return bytes;
}

struct ReaderCase {
  const char* what;
  std::vector<unsigned char> bytes;
  bool yields;
  // Defaults to empty so that cases yielding nothing can leave it out; it is compared only when
  // yields is true.
  std::string name = {};
};

std::vector<ReaderCase> ReaderCases() {
  std::vector<ReaderCase> cases;
  cases.push_back({"smallest file, empty name", Smallest(), true, ""});
  {
    // Without its last byte the file has a complete marker but no length for the name.
    auto b = Smallest();
    b.pop_back();
    cases.push_back({"one byte short of the smallest", b, false});
  }
  {
    // The same words one byte earlier: the search begins at 2151.
    std::vector<unsigned char> b(2185, 0x11);
    std::memcpy(&b[2150], "ras", 3);
    std::memcpy(&b[2158], "sei", 3);
    std::memcpy(&b[2166], "wah", 3);
    std::memcpy(&b[2174], "wee", 3);
    cases.push_back({"marker at 2150", b, false});
  }
  {
    auto b = Smallest();
    std::memcpy(&b[2151], "RAS", 3);
    cases.push_back({"marker words in capitals", b, false});
  }
  {
    auto b = Smallest();
    std::memcpy(&b[2175], "wex", 3);
    cases.push_back({"last marker word wrong", b, false});
  }
  cases.push_back({"name behind the marker",
                   Bytes({.genomeId = "1ABC", .name = "Alba", .leadingText = "lead"}), true,
                   "Alba"});
  {
    // Two markers: the name behind the first is taken.
    auto b = Bytes({.name = "First", .size = 2400});
    const auto second = Bytes({.name = "Second", .markerOffset = 2300});
    std::copy(second.begin() + 2300, second.end(), b.begin() + 2300);
    cases.push_back({"two markers", b, true, "First"});
  }
  {
    // The first marker's name runs past the end; a complete marker later is not tried.
    auto b = Bytes({.name = "Later", .markerOffset = 2251});
    b[2151 + 0] = 'r', b[2152] = 'a', b[2153] = 's';
    std::memcpy(&b[2159], "sei", 3);
    std::memcpy(&b[2167], "wah", 3);
    std::memcpy(&b[2175], "wee", 3);
    b[2183] = 200;  // a leading text longer than the rest of the file
    cases.push_back({"first name runs past the end", b, false});
  }
  {
    auto b = Bytes({.name = "Cut"});
    b.pop_back();
    cases.push_back({"name one byte short", b, false});
  }
  {
    // A marker that starts within the last 26 bytes is not found.
    std::vector<unsigned char> b(2200, 0x11);
    std::memcpy(&b[2174], "ras", 3);
    std::memcpy(&b[2182], "sei", 3);
    std::memcpy(&b[2190], "wah", 3);
    cases.push_back({"marker in the last 26 bytes", b, false});
  }
  // The explicit length 5 keeps the bytes behind the zero in the string; built from the literal
  // alone it would stop at "Ab" and the case would test nothing.
  cases.push_back(
      {"zero byte inside the name ends it", Bytes({.name = std::string("Ab\0cd", 5)}), true, "Ab"});
  // Both lengths are above 127, where a byte read as a signed char would turn negative.
  cases.push_back({"length bytes of 128 and more count up to 255",
                   Bytes({.name = std::string(200, 'n'), .leadingText = std::string(150, 'l')}),
                   true, std::string(200, 'n')});
  cases.push_back(
      {"name in Windows-1252 kept as bytes", Bytes({.name = "Ren\xE9"}), true, "Ren\xE9"});
  cases.push_back({"empty", {}, false});
  // The file ends before the place where the search begins, so a search range computed by
  // subtracting from the size must not wrap around.
  cases.push_back({"shorter than 2151", std::vector<unsigned char>(2150, 0), false});
  return cases;
}

TEST(ParseCreatureFile, Cases) {
  for (const auto& c : ReaderCases()) {
    const auto fields = ParseCreatureFile(c.bytes);
    EXPECT_EQ(fields.has_value(), c.yields) << c.what;
    // Checking both sides keeps a wrongly missing result from being dereferenced; the expectation
    // above has already reported it.
    if (fields && c.yields) {
      EXPECT_EQ(fields->name, c.name) << c.what;
    }
  }
}

// The search goes a word at a time on some platforms: the marker is found at every place in a
// word, near the start and as far in as a real export's, behind bytes that begin it falsely.
TEST(ParseCreatureFile, FindsTheMarkerAtEveryPlaceInAWord) {
  for (const std::size_t from : {std::size_t{2151}, std::size_t{83000}}) {
    // Seventeen neighbouring offsets cover every alignment within a word of 8 or 16 bytes, and the
    // step across its boundary.
    for (std::size_t offset = from; offset < from + 17; ++offset) {
      auto b = Bytes({.name = "Here", .markerOffset = offset});
      // "rasr" matches the first marker word but not what must follow, and the lone 'r' directly
      // in front makes a match seem to start one byte early. A search that skips ahead after a
      // false start could jump over the real marker. The guards keep both decoys out of the bytes
      // before 2151, which hold identifiers: from 2151 itself neither is written, from 2152 the
      // 'r', from 2163 both.
      if (offset - 12 >= 2151) std::memcpy(&b[offset - 12], "rasr", 4);
      if (offset - 1 >= 2151) b[offset - 1] = 'r';
      const auto fields = ParseCreatureFile(b);
      ASSERT_TRUE(fields) << offset;
      EXPECT_EQ(fields->name, "Here") << offset;
    }
  }
}

TEST(ParseCreatureFile, IdentifiersAreRawBytesEndedByZero) {
  auto b = Bytes({.genomeId = "1ABC", .motherId = "mum1", .fatherId = "", .name = "x"});
  // These four bytes replace "mum1" at 2143, the place of the mother's identifier. The zero in
  // third place ends it, so "AB" is expected and the 0x44 behind it is dropped. The genome
  // identifier "1ABC" fills all its four bytes and has no zero to end it.
  const unsigned char early[] = {0x41, 0x42, 0x00, 0x44};
  std::memcpy(&b[2143], early, 4);
  const auto fields = ParseCreatureFile(b);
  ASSERT_TRUE(fields);
  EXPECT_EQ(fields->genomeId, "1ABC");
  EXPECT_EQ(fields->motherId, "AB");
  EXPECT_EQ(fields->fatherId, "");
}

// Gives each test an empty temporary directory and an empty list. Tests pass &head to the reader,
// and whatever records have gathered there are freed with the fixture; head is still null after a
// test that made none.
class ReadCreatureFileTest : public ::testing::Test {
 protected:
  support::TempDir dir;
  CreatureRecord* head = nullptr;
  ~ReadCreatureFileTest() override { FreeCatalogue(head); }

  int Count() const {
    int n = 0;
    for (auto* r = head; r; r = r->pNext) ++n;
    return n;
  }
};

TEST_F(ReadCreatureFileTest, MakesRecordAtHeadWithItsPath) {
  demo::WriteExpFile(dir / "a.exp",
                     {.genomeId = "1AAA", .motherId = "mum1", .fatherId = "dad1", .name = "Alba"});
  demo::WriteExpFile(dir / "b.exp", {.genomeId = "2BBB", .name = "Bria"});
  ReadCreatureFile(files::HostFileSystem(), dir.str(), "a.exp", &head);
  ReadCreatureFile(files::HostFileSystem(), dir.str(), "b.exp", &head);
  // Each record is put in front of the list, so the file read second is the head and the first one
  // follows it. Both directions of the link are checked, because a record put in front must also
  // set pPrev of the old head.
  ASSERT_EQ(Count(), 2);
  EXPECT_EQ(head->pszName, "Bria");
  EXPECT_EQ(head->pNext->pszName, "Alba");
  EXPECT_EQ(head->pNext->pPrev, head);
  EXPECT_EQ(head->pPrev, nullptr);
  const CreatureRecord& a = *head->pNext;
  EXPECT_EQ(a.pszFilePath, dir.str() + files::kSeparator + "a.exp");
  EXPECT_EQ(a.pszGenomeId, "1AAA");
  EXPECT_EQ(a.pszMotherId, "mum1");
  EXPECT_EQ(a.pszFatherId, "dad1");
  // Reading fills in only the parents' identifiers; the pointers stay null until the records are
  // linked.
  EXPECT_EQ(a.pMother, nullptr);
  EXPECT_EQ(a.pFather, nullptr);
}

#ifndef _WIN32
// FIFOs, devices and sockets are POSIX's.
TEST_F(ReadCreatureFileTest, EntriesThatAreNotRegularFilesYieldNothingAndNeverBlock) {
  std::filesystem::create_directory(dir / "dir.exp");
  // Opening a FIFO for reading normally waits for a writer, and none ever comes here. A reader
  // that opened it that way would hang the test rather than fail it.
  ASSERT_EQ(::mkfifo((dir / "fifo.exp").c_str(), 0600), 0);
  // The link leads to a device that delivers zeros without end, so a check of the link alone, or a
  // read until the end of the file, would not do.
  std::filesystem::create_symlink("/dev/zero", dir / "device.exp");
  std::filesystem::create_symlink(dir / "missing", dir / "dangling.exp");
  demo::WriteBytes(dir / "empty.exp", {});
  {
    const int s = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The address starts out all zero and the last byte of sun_path is left alone, so the path
    // stays terminated even when strncpy fills the rest.
    std::strncpy(address.sun_path, (dir / "socket.exp").c_str(), sizeof address.sun_path - 1);
    ASSERT_EQ(::bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ::close(s);
  }
  for (const char* name :
       {"dir.exp", "fifo.exp", "device.exp", "dangling.exp", "empty.exp", "socket.exp", "gone.exp"})
    ReadCreatureFile(files::HostFileSystem(), dir.str(), name, &head);
  EXPECT_EQ(Count(), 0);
}
#endif

// What the reader reads: the bytes it asked for, file by file.
class CountingFiles final : public files::ForwardingFileSystem {
 public:
  using ForwardingFileSystem::ForwardingFileSystem;
  std::uint64_t bytesRead = 0;
  files::FileResult<std::unique_ptr<files::FileReader>> OpenRegularFile(
      const std::string& path) override {
    auto file = inner_.OpenRegularFile(path);
    if (!file) return file;
    // Each opened reader is wrapped so that its reads are added to bytesRead; a failed opening is
    // passed on unchanged. The wrapper keeps a reference to this object, which therefore has to
    // outlive every reader it hands out.
    return std::unique_ptr<files::FileReader>(std::make_unique<Counting>(std::move(*file), *this));
  }

 private:
  class Counting final : public files::FileReader {
   public:
    Counting(std::unique_ptr<files::FileReader> inner, CountingFiles& files)
        : inner_(std::move(inner)), files_(files) {}
    std::uint64_t Size() const override { return inner_->Size(); }
    files::FileResult<std::size_t> Read(std::span<unsigned char> buffer) override {
      auto n = inner_->Read(buffer);
      // Counts the bytes delivered, not the size of the buffer; a failed read adds nothing.
      if (n) files_.bytesRead += *n;
      return n;
    }

   private:
    std::unique_ptr<files::FileReader> inner_;
    CountingFiles& files_;
  };
};

TEST_F(ReadCreatureFileTest, ReadsOnlyAsFarAsTheNameAndNothingOfAFileTooLarge) {
  files::MemoryFileSystem memory;
  CountingFiles files(memory);
  auto add = [&](const char* name, const ExpFileLayout& layout) {
    const auto bytes = MakeExpBytes(layout);
    memory.AddFile(std::string("/w/") + name, std::string(bytes.begin(), bytes.end()));
  };
  struct Case {
    const char* file;
    ExpFileLayout layout;
    const char* name;  // nothing: no record
    std::uint64_t mostRead;
  };
  constexpr std::size_t kMiB = 1 << 20;
  // mostRead is an upper bound, not an exact figure. "Near" sits in an 8 MiB file but may cost at
  // most 128 KiB, and a marker at 3 MiB at most 4 MiB, so reading has to go in pieces and stop
  // once the name is complete. "last.exp" is exactly 16 MiB with its marker 64 bytes before the
  // end and must still be found. One byte more and the file is refused by its size, with 0 bytes
  // read.
  const std::vector<Case> cases = {
      {"near.exp", {.name = "Near", .size = 8 * kMiB}, "Near", 128 * 1024},
      {"realistic.exp", demo::RealisticSize({.name = "Real"}), "Real", 128 * 1024},
      {"far.exp", {.name = "Far", .markerOffset = 3 * kMiB, .size = 5 * kMiB}, "Far", 4 * kMiB},
      {"last.exp",
       {.name = "Last", .markerOffset = 16 * kMiB - 64, .size = 16 * kMiB},
       "Last",
       16 * kMiB},
      {"larger.exp", {.name = "Larger", .size = 16 * kMiB + 1}, nullptr, 0},
  };
  for (const auto& c : cases) {
    add(c.file, c.layout);
    // The file system and the list are shared by all cases, so the counter starts anew and the
    // records are compared with the count before.
    files.bytesRead = 0;
    const int before = Count();
    ReadCreatureFile(files, "/w", c.file, &head);
    EXPECT_EQ(Count(), before + (c.name ? 1 : 0)) << c.file;
    if (c.name) {
      EXPECT_EQ(head->pszName, c.name) << c.file;
    }
    EXPECT_LE(files.bytesRead, c.mostRead) << c.file;
  }
}

// A 2 GB file (sparse: it takes no room) is no export: no record, and nothing read into memory.
TEST_F(ReadCreatureFileTest, TwoGigabyteFileYieldsNothing) {
  demo::WriteExpFile(dir / "huge.exp", {.genomeId = "1AAA", .name = "Huge"});
  // The shift is done in 64 bits because 2 << 30 is 2147483648, one more than a 32-bit int can
  // hold.
  std::filesystem::resize_file(dir / "huge.exp", std::uint64_t{2} << 30);
  ReadCreatureFile(files::HostFileSystem(), dir.str(), "huge.exp", &head);
  EXPECT_EQ(head, nullptr);
  // Shrinking keeps the start of the file, where the export was written. The size is now exactly
  // the limit, which is still allowed.
  std::filesystem::resize_file(dir / "huge.exp", kMaxCreatureFileSize);
  ReadCreatureFile(files::HostFileSystem(), dir.str(), "huge.exp", &head);
  ASSERT_NE(head, nullptr) << "16 MiB is still read";
  EXPECT_EQ(head->pszName, "Huge");
}

// Files that players really exported, with what an independent reading found in them.
TEST(RealExports, ReadAsExpected) {
  const std::filesystem::path folder = QUILLARY_REAL_EXP_DIR;
  if (!std::filesystem::exists(folder / "expected.tsv")) {
    // CI has them beside the checkout: there, their absence is a failure, not a skip.
    if (std::getenv("QUILLARY_REQUIRE_REAL_EXP")) FAIL() << "no real exports at " << folder;
    GTEST_SKIP() << "no real exports here";
  }
  std::ifstream expected(folder / "expected.tsv");
  std::string line;
  int checked = 0;
  while (std::getline(expected, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::vector<std::string> cols;
    std::size_t start = 0;
    // Cuts the line at each tab; the piece behind the last tab is added after the loop, so an
    // empty last column still counts. The five columns are the path below the folder, the genome,
    // mother's and father's identifiers, and the name or "(no record)".
    for (std::size_t tab; (tab = line.find('\t', start)) != std::string::npos; start = tab + 1)
      cols.push_back(line.substr(start, tab - start));
    cols.push_back(line.substr(start));
    const std::filesystem::path file = folder / cols[0];
    CreatureRecord* head = nullptr;
    // The first column may contain subfolders, and the reader takes directory and file name
    // separately.
    ReadCreatureFile(files::HostFileSystem(), file.parent_path().string(), file.filename().string(),
                     &head);
    ASSERT_EQ(cols.size(), 5u) << line;
    if (cols[4] == "(no record)") {
      EXPECT_EQ(head, nullptr) << cols[0];
    } else if (head) {
      EXPECT_EQ(head->pszGenomeId, cols[1]) << cols[0];
      EXPECT_EQ(head->pszMotherId, cols[2]) << cols[0];
      EXPECT_EQ(head->pszFatherId, cols[3]) << cols[0];
      std::string decoded;  // expected.tsv holds the names as UTF-8
      AppendWindows1252AsUtf8(decoded, head->pszName);
      EXPECT_EQ(decoded, cols[4]) << cols[0];
    } else {
      ADD_FAILURE() << "no record from " << cols[0];
    }
    FreeCatalogue(head);
    ++checked;
  }
  // Keeps the test from passing on an expected.tsv that is empty or cut short.
  EXPECT_GT(checked, 170);
}

}  // namespace
}  // namespace quillary
