/*
 * Runs the quillary-tree command inside the test process and compares its exit status and both
 * outputs byte for byte with what is expected. Tree() is the usual way in: it passes the
 * arguments, catches the outputs in temporary files and counts how often the run asks for the
 * installations. The expected trees come from the eager views, built from a separate load of the
 * same folder and then written out or cut to a depth by the helpers here. The printer is also
 * driven directly over worlds with loops, and the command over an output that fails.
 */
#include "QuillaryTree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <random>
#include <sstream>
#include <tuple>

#include "Arguments.h"
#include "DemoInstallation.h"
#include "TreePrinter.h"
#include "catalogue/CatalogueLoad.h"
#include "catalogue/GameInstallation.h"
#include "platform/files/FileSystem.h"
#include "support/FileText.h"
#include "support/TempDir.h"
#include "testing/Catalogue.h"
#include "testing/EagerViews.h"
#include "testing/Installations.h"
#include "testing/MemoryRegistry.h"
#include "testing/RecordingWindow.h"

namespace quillary {
namespace {

namespace fs = std::filesystem;

// What one run left behind; both outputs are kept whole, so that a test can also demand that one
// is empty.
struct Outcome {
  int status;
  std::string out, err;
};

// Reads a stream from its start and closes it, so it can be called once for each stream. The
// rewind is needed because the run left the position at the end, and because a stream must be
// repositioned between writing and reading.
std::string Contents(std::FILE* f) {
  std::rewind(f);
  std::string s;
  char buffer[4096];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;) s.append(buffer, n);
  std::fclose(f);
  return s;
}

// How often a run has looked for the installations.
int installationSearches = 0;

// Runs the command with the program's name put in front as argv[0]. The pointers in argv lead into
// the strings of args, so args must not change once they are taken.
Outcome Tree(std::vector<std::string> args, const std::vector<Installation>& installations) {
  args.insert(args.begin(), "quillary-tree");
  std::vector<const char*> argv;
  for (const auto& a : args) argv.push_back(a.c_str());
  std::FILE* out = std::tmpfile();
  std::FILE* err = std::tmpfile();
  const int status = tree_tool::RunQuillaryTree(
      static_cast<int>(argv.size()), argv.data(), out, err,
      [&]() -> const std::vector<Installation>& {
        // Counted here, inside the callback, so that only a request by the run itself counts. The
        // list is returned by reference and belongs to the caller, who keeps it alive for the
        // whole run.
        ++installationSearches;
        return installations;
      },
      files::HostFileSystem());
  return {status, Contents(out), Contents(err)};
}

// The registry is searched before the run starts, whether the run needs the result or not;
// installationSearches does not see this search.
Outcome Tree(std::vector<std::string> args, Registry& registry) {
  return Tree(std::move(args), support::InstallationsIn(registry, files::HostFileSystem()));
}

// The view of a load of `mainDir` as the eager views, the oracle, build it.
MemoryTree EagerTree(std::string mainDir, bool descendants, bool fileNames) {
  // Loads, builds, then frees. The tree is read by the callers after the records are gone, so it
  // must not refer to them.
  support::RecordingWindow window;
  CreatureRecord* head = nullptr;
  LoadCatalogue(mainDir, head, window);
  MemoryTree tree = descendants ? support::DescendantTree(head, fileNames)
                                : support::AncestorTree(head, fileNames);
  FreeCatalogue(head);
  return tree;
}

// The tree as the companion prints it in text.
std::string WindowTree(std::string mainDir, bool descendants, bool fileNames) {
  return EagerTree(std::move(mainDir), descendants, fileNames).Render(false);
}

// The same tree in the companion's JSON form: one item a line, its closing brackets at the end
// of its last descendant's line; items more than `maxDepth` levels below the top left out.
std::string Json(const MemoryTree& tree, std::size_t maxDepth = tree_tool::kAllLevels) {
  // Labels go in as they are, without escaping, so this serves only trees whose labels need none.
  // A lone item A with one child B gives "[", a line for A that ends in "[", and a line for B that
  // ends in "[]}" and then A's "]}", before the last line "]". An empty tree gives "[" and "]" on
  // two lines.
  std::string out = "[";
  std::function<void(std::size_t, bool, std::size_t)> item = [&](std::size_t i, bool first,
                                                                 std::size_t depth) {
    const auto& it = tree.items()[i];
    out += first ? "\n" : ",\n";
    out += "{\"label\":\"" + it.label + "\",\"picture\":" + std::to_string(it.picture) +
           ",\"children\":[";
    // The depth is tested in the loop and not before the item, so an item at the limit still gets
    // its empty list of children. With a limit of 0 the top level is printed and nothing below it.
    for (std::size_t k = 0; depth < maxDepth && k < it.children.size(); ++k)
      item(it.children[k], k == 0, depth + 1);
    out += "]}";
  };
  for (std::size_t k = 0; k < tree.topLevel().size(); ++k) item(tree.topLevel()[k], k == 0, 0);
  return out + "\n]\n";
}

// The lines of a text tree at most `maxDepth` levels below the top.
std::string TextToDepth(const std::string& all, std::size_t maxDepth) {
  // A level is two spaces of indent, so with a depth of 1 lines indented by 0 or 2 stay and those
  // by 4 go. kAllLevels is tested first and is never doubled. A line without any label has no
  // first letter to find and is dropped at every other depth.
  std::string kept;
  std::istringstream lines(all);
  for (std::string line; std::getline(lines, line);)
    if (maxDepth == tree_tool::kAllLevels || line.find_first_not_of(' ') <= 2 * maxDepth)
      kept += line + "\n";
  return kept;
}

// A demo world of its own for each test. The order of the members matters: the world is written
// into dir, and mainDir is taken from what was written. The registry starts empty, so a run that
// names no folder finds no game unless the test registers one.
class QuillaryTreeTest : public ::testing::Test {
 protected:
  support::TempDir dir;
  demo::DemoPaths demo = demo::WriteDemoPrefix(dir / "prefix", demo::DemoPopulation());
  std::string mainDir = demo.mainDir.string();
  MemoryRegistry registry;
};

// The folder is given with a separator at its end and the expected tree is loaded without one, so
// the four combinations also show that the separator makes no difference.
TEST_F(QuillaryTreeTest, PrintsTheWindowsTreeInEveryViewAndForm) {
  for (const bool descendants : {false, true}) {
    for (const bool fileNames : {false, true}) {
      std::vector<std::string> args = {"--view", descendants ? "descendants" : "ancestors"};
      if (fileNames) args.push_back("--file-names");
      args.push_back(mainDir + files::kSeparator);
      const Outcome run = Tree(args, registry);
      EXPECT_EQ(run.status, 0);
      EXPECT_EQ(run.err, "");
      EXPECT_EQ(run.out, WindowTree(mainDir, descendants, fileNames))
          << (descendants ? "descendants" : "ancestors") << (fileNames ? " with file names" : "");
    }
  }
}

TEST_F(QuillaryTreeTest, JsonHoldsLabelsPicturesAndChildren) {
  const Outcome run = Tree({"--format", "json", "--view", "descendants", mainDir}, registry);
  ASSERT_EQ(run.status, 0);
  EXPECT_EQ(run.out, Json(EagerTree(mainDir, true, false)));
  EXPECT_NE(run.out.find("\"label\":\"Zo\xC3\xAB\""), std::string::npos)
      << "names decoded to UTF-8";
}

TEST_F(QuillaryTreeTest, JsonEscapesLabels) {
  support::TempDir world;
  demo::WriteExpFile(world / "q.exp", {.genomeId = "1Q", .name = "Say \"hi\"\\\x01"});
  const Outcome run = Tree({"--format", "json", world.str()}, registry);
  EXPECT_NE(run.out.find("{\"label\":\"Say \\\"hi\\\"\\\\\\u0001\""), std::string::npos) << run.out;
}

// In text a label must not break its line or steer a terminal, so each control character is
// replaced by U+FFFD, the bytes EF BF BD. The harmless rest of an escape sequence, here "[31m",
// stays. JSON can carry the characters and does.
TEST_F(QuillaryTreeTest, TextKeepsEachLabelOnItsLine) {
  support::TempDir world;
  // An escape sequence, a line break, DEL and a C1 control (0x9B in UTF-8 is "\xC2\x9B"; the
  // game's 0x81 decodes to U+0081).
  demo::WriteExpFile(world / "q.exp", {.genomeId = "1Q", .name = "A\x1b[31mB\nC\x7f\x81"});
  const Outcome run = Tree({"--view", "descendants", world.str()}, registry);
  EXPECT_EQ(run.out,
            "A\xEF\xBF\xBD[31mB\xEF\xBF\xBD"
            "C\xEF\xBF\xBD\xEF\xBF\xBD\nGrendel\n");
  // Wherever it stands in a short or a long name.
  for (const std::size_t length : {3u, 8u, 9u, 21u}) {
    // The control character is moved through every position, so that a search which takes several
    // bytes at a time is tried at its start, in its middle and in what is left over at the end.
    for (std::size_t at = 0; at < length; ++at) {
      std::string name(length, 'a');  // before "Grendel"
      name[at] = '\x01';
      support::TempDir one;
      demo::WriteExpFile(one / "n.exp", {.genomeId = "1N", .name = name});
      // One byte becomes three, so a name of 8 bytes is expected as 10.
      std::string expected = name;
      expected.replace(at, 1, "\xEF\xBF\xBD");
      EXPECT_EQ(Tree({"--view", "descendants", one.str()}, registry).out, expected + "\nGrendel\n")
          << length << " " << at;
    }
  }
  const Outcome json = Tree({"--format", "json", "--view", "descendants", world.str()}, registry);
  EXPECT_NE(json.out.find("\"A\\u001b[31mB\\u000aC\x7f\xC2\x81\""), std::string::npos)
      << "JSON keeps the exact text: " << json.out;
}

TEST_F(QuillaryTreeTest, DepthPrintsThatManyLevelsBelowTheTop) {
  const std::string all = WindowTree(mainDir, false, false);
  // A depth of 0 is a real limit that leaves the top level, not a way to ask for everything.
  for (const std::size_t depth : {0u, 1u, 3u}) {
    const Outcome run = Tree({"--depth", std::to_string(depth), mainDir}, registry);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, TextToDepth(all, depth)) << depth;
  }
}

// The printer copies what it printed beneath a record to the record's later items, where the
// record is on no loop. Here the labels are long, so that what stands beneath a record is
// worth keeping, and records on loops stand at several places, cut differently at each: B
// (on the loop A-B) is cut below A beneath C, and below B beneath D. E leads into the loop
// from outside it. Then random worlds: generations whose parents are older, and now and then
// a younger one, which makes a loop.
TEST(TreePrinter, CopiesPrintAsTheOracleWithLoopsAtEveryDepth) {
  const std::string pad(60, 'x');
  auto name = [&](const std::string& n) { return n + pad; };
  // F and G have the same parents, H and I, so the same part of the tree stands in several places
  // without being on a loop. The parents x, y, m and d have no record in this world.
  std::vector<std::vector<support::Creature>> worlds = {{
      {name("A"), "1AAA", "2BBB", "6FFF"},
      {name("B"), "2BBB", "1AAA", "7GGG"},
      {name("C"), "3CCC", "1AAA", "x"},
      {name("D"), "4DDD", "2BBB", "y"},
      {name("E"), "5EEE", "1AAA", "2BBB"},
      {name("F"), "6FFF", "8HHH", "9III"},
      {name("G"), "7GGG", "8HHH", "9III"},
      {name("H"), "8HHH", "m", "d"},
      {name("I"), "9III", "m", "d"},
      {name("J"), "0JJJ", "5EEE", "4DDD"},
  }};
  // A fixed seed, so that a failure comes back when the test is run again.
  std::mt19937 random(24);
  for (int round = 0; round < 12; ++round) {
    constexpr int kGenerations = 6, kPerGeneration = 5;
    // The generation and then the place in it: "g42" is creature 2 of generation 4.
    auto id = [](int g, int i) { return 'g' + std::to_string(g) + std::to_string(i); };
    std::vector<support::Creature> world;
    for (int g = 0; g < kGenerations; ++g) {
      for (int i = 0; i < kPerGeneration; ++i) {
        // A parent is drawn from the generation before, or one time in twelve from the last. For
        // generation 2 that is mostly "g1" and a digit, now and then "g5" and a digit. In the last
        // generation the draw can fall on the creature itself, the shortest loop there is. The
        // first generation has "none" unless the rare draw comes up.
        auto parent = [&] {
          const int from = random() % 12 == 0 ? kGenerations - 1 : std::max(g - 1, 0);
          return g == 0 && from == 0 ? std::string("none") : id(from, random() % kPerGeneration);
        };
        world.push_back({name(id(g, i)), id(g, i), parent(), parent(), "/w/" + id(g, i) + ".exp"});
      }
    }
    // Without this every parent but the rare ones would stand before its children, and the order
    // of the records would never be put to the test.
    std::shuffle(world.begin(), world.end(), random);
    worlds.push_back(std::move(world));
  }
  // Each world is printed in 24 ways: two views, with and without file names, three depths and two
  // forms, and each of these into a file and, where there is one, into a stream in memory.
  for (std::size_t w = 0; w < worlds.size(); ++w) {
    // The models below work on this catalogue's records, so it has to outlive them.
    support::Catalogue catalogue(worlds[w]);
    for (const bool descendants : {false, true}) {
      const LineageView view = descendants ? LineageView::kDescendants : LineageView::kAncestors;
      for (const bool fileNames : {false, true}) {
        const MemoryTree oracle = descendants ? support::DescendantTree(catalogue.head, fileNames)
                                              : support::AncestorTree(catalogue.head, fileNames);
        // Rendered once for the three depths; the text form is cut from it, while JSON is built
        // anew for each depth.
        const std::string text = oracle.Render(false);
        for (const std::size_t depth : {tree_tool::kAllLevels, std::size_t{2}, std::size_t{4}}) {
          for (const auto form : {tree_tool::TreeForm::kText, tree_tool::TreeForm::kJson}) {
            const std::string expected =
                form == tree_tool::TreeForm::kText ? TextToDepth(text, depth) : Json(oracle, depth);
            const std::string what =
                "world " + std::to_string(w) + (descendants ? " descendants" : " ancestors") +
                (fileNames ? " with file names" : "") + " to depth " + std::to_string(depth) +
                (form == tree_tool::TreeForm::kText ? " as text" : " as JSON");
            // A file, whose descriptor takes the copies from where they are kept; and a stream
            // in memory, which has none, so that every byte goes through the stream.
            {
              // A model for this print alone; the print into memory makes its own, so neither
              // depends on what the other did before it.
              LineageModel model(catalogue.head, view, fileNames);
              std::FILE* out = std::tmpfile();
              EXPECT_TRUE(tree_tool::PrintLineage(model, out, form, depth));
              EXPECT_EQ(Contents(out), expected) << what << " into a file";
            }
#ifndef _WIN32
            {
              LineageModel model(catalogue.head, view, fileNames);
              char* bytes = nullptr;
              std::size_t size = 0;
              std::FILE* out = ::open_memstream(&bytes, &size);
              EXPECT_TRUE(tree_tool::PrintLineage(model, out, form, depth));
              // The pointer and the size are only good once the stream is flushed or closed, so
              // they are read after this line. The buffer then belongs to the caller, who frees
              // it.
              std::fclose(out);
              EXPECT_EQ(std::string(bytes, size), expected) << what << " into memory";
              std::free(bytes);
            }
#endif
          }
        }
      }
    }
    // Stops after the first world that fails, since each mismatch prints two whole trees with long
    // labels.
    if (::testing::Test::HasFailure()) break;
  }
}

#ifndef _WIN32
// (The failing output is made with glibc's fopencookie.)
// An output that takes one write and then fails: as a pipe whose reader has gone (EPIPE), or
// as a full disk.
struct FailingOutput {
  // Counts the failed writes too, so the test can tell whether the printer went on after the first
  // failure.
  int writes = 0;
  bool pipe = false;
};
// Claims to have taken the whole of the first write, whatever its size, and none of any later one.
// The errno set here is what tells a closed pipe from a full disk.
ssize_t FailAfterOneWrite(void* cookie, const char*, size_t size) {
  auto& output = *static_cast<FailingOutput*>(cookie);
  if (++output.writes == 1) return static_cast<ssize_t>(size);
  errno = output.pipe ? EPIPE : ENOSPC;
  return 0;  // glibc's cookie streams take 0, not -1, as the failure
}

TEST_F(QuillaryTreeTest, StopsWhenItsOutputIsClosed) {
  // Thirty generations, each the child of the two before: some 2^30 lines in the ancestor view,
  // which would take hours to print.
  support::TempDir world;
  // The identifier is the last digit of the number and a letter for its ten: 9 is "g9a", 10 is
  // "g0b", 29 is "g9c". The mother is the creature before and the father the one before that, so
  // creature 0 has no parents and creature 1 only a mother.
  for (int g = 0; g < 30; ++g)
    demo::WriteExpFile(
        world / ('g' + std::to_string(g) + ".exp"),
        {.genomeId = 'g' + std::to_string(g % 10) + std::string(1, 'a' + g / 10),
         .motherId =
             g > 0 ? 'g' + std::to_string((g - 1) % 10) + std::string(1, 'a' + (g - 1) / 10) : "",
         .fatherId =
             g > 1 ? 'g' + std::to_string((g - 2) % 10) + std::string(1, 'a' + (g - 2) / 10) : "",
         .name = 'G' + std::to_string(g)});
  const std::string directory = world.str();
  for (const char* format : {"text", "json"}) {
    for (const bool pipe : {false, true}) {
      FailingOutput output{.pipe = pipe};
      // The four functions are read, write, seek and close; only writing is given. The stream
      // keeps the address of output, which therefore has to live until the stream is closed.
      std::FILE* out = ::fopencookie(&output, "w", {nullptr, FailAfterOneWrite, nullptr, nullptr});
      ASSERT_TRUE(out);
      // Without a buffer each write reaches FailAfterOneWrite at once, so the count is that of the
      // printer's own writes. This has to be set before anything is written.
      std::setvbuf(out, nullptr, _IONBF, 0);
      std::FILE* err = std::tmpfile();
      const char* argv[] = {"quillary-tree", "--format", format, directory.c_str()};
      // Called directly because Tree() makes its own outputs. The empty argument stands where the
      // search for installations goes; a run that names its folder does not ask for one.
      EXPECT_EQ(tree_tool::RunQuillaryTree(4, argv, out, err, {}, files::HostFileSystem()), 3);
      std::fclose(out);
      // A reader that has gone asked for the end: no message.
      EXPECT_EQ(Contents(err), pipe ? "" : "quillary-tree: the output could not be written\n")
          << format;
      // Two writes are the one that succeeded and the one that failed.
      EXPECT_LE(output.writes, 2) << format << ": nothing more is printed once a write has failed";
    }
  }
}
#endif

// Status 2 is for a command line or a folder that cannot be used, status 1 for a folder that was
// searched without finding a creature. The messages are compared whole, and nothing may reach the
// normal output, so a file it is redirected to stays empty.
TEST_F(QuillaryTreeTest, ExitStatusesAndTheirMessages) {
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string err;
  };
  std::filesystem::create_directory(dir / "empty");
  // Files named as exports that hold no creature: too short, empty, zeros, a folder.
  const std::string junk = (dir / "junk").string();
  // Makes the folder junk on the way, which the files below need. A folder whose own name ends in
  // .exp must not be taken for a creature.
  std::filesystem::create_directories(dir / "junk" / "dir.exp");
  support::WriteText(dir / "junk" / "short.exp", "Norn");
  support::WriteText(dir / "junk" / "empty.exp", "");
  support::WriteText(dir / "junk" / "zeros.exp", std::string(90000, '\0'));
  const std::string missing = (dir / "missing").string(), file = (dir / "file.exp").string();
  demo::WriteExpFile(file, {.genomeId = "1F", .name = "Fil"});
  // Follows a malformed option; a folder or an installation that is not there is reported without
  // it.
  const std::string hint = "\nTry 'quillary-tree --help' for more information.\n";
  // An option with "=" and nothing behind it has a value, the empty one, and the value is what is
  // refused: "--depth=" says that '' is not a number of levels. "--depth" at the end has no value
  // at all, and the message says what it needs.
  const std::vector<Case> cases = {
      {{},
       2,
       "quillary-tree: no installation of the game was found; name the folder of your exported "
       "creatures as MAIN_DIRECTORY\n"},
      {{(dir / "empty").string()}, 1, "No exported Norn files found\n"},
      {{"--format", "gedcom", (dir / "empty").string()}, 1, "No exported Norn files found\n"},
      {{junk},
       1,
       "quillary-tree: " + junk + ": no .exp file below it holds a creature that can be read\n"},
      {{"--format", "gedcom", junk},
       1,
       "quillary-tree: " + junk + ": no .exp file below it holds a creature that can be read\n"},
      {{"--inbreeding", junk},
       1,
       "quillary-tree: " + junk + ": no .exp file below it holds a creature that can be read\n"},
      {{missing}, 2, "quillary-tree: " + missing + ": no such directory\n"},
      {{"--format", "dot", missing}, 2, "quillary-tree: " + missing + ": no such directory\n"},
      {{file}, 2, "quillary-tree: " + file + ": not a directory, or it cannot be read\n"},
      {{"--view"}, 2, "quillary-tree: option '--view' needs ancestors|descendants" + hint},
      {{"--view", "sideways", mainDir},
       2,
       "quillary-tree: --view: 'sideways' is not one of ancestors|descendants" + hint},
      {{"--format", "xml", mainDir},
       2,
       "quillary-tree: --format: 'xml' is not one of text|json|gedcom|dot" + hint},
      {{"--colour", mainDir}, 2, "quillary-tree: unknown option '--colour'" + hint},
      {{"-x", mainDir}, 2, "quillary-tree: unknown option '-x'" + hint},
      {{"--file-names=yes", mainDir},
       2,
       "quillary-tree: option '--file-names' takes no value" + hint},
      {{mainDir, missing},
       2,
       "quillary-tree: one MAIN_DIRECTORY only, not '" + mainDir + "' and '" + missing + "'" +
           hint},
      {{"--depth", "two", mainDir},
       2,
       "quillary-tree: --depth: 'two' is not a number of levels" + hint},
      {{"--depth", "-1", mainDir},
       2,
       "quillary-tree: --depth: '-1' is not a number of levels" + hint},
      {{"--depth="}, 2, "quillary-tree: --depth: '' is not a number of levels" + hint},
      {{"--depth"}, 2, "quillary-tree: option '--depth' needs N" + hint},
      {{"--game"}, 2, "quillary-tree: option '--game' needs PREFIX_OR_MAIN_DIRECTORY" + hint},
      {{"--game="}, 2, "quillary-tree: --game: --game names no installation" + hint},
      {{"--games", mainDir}, 2, "quillary-tree: --games goes alone\n"},
      {{"--game", "/nowhere"},
       2,
       "quillary-tree: no installation of the game has the prefix or main directory /nowhere "
       "(see --games)\n"},
  };
  for (const auto& c : cases) {
    const Outcome run = Tree(c.args, registry);
    EXPECT_EQ(run.status, c.status) << ::testing::PrintToString(c.args);
    EXPECT_EQ(run.err, c.err) << ::testing::PrintToString(c.args);
    EXPECT_EQ(run.out, "") << ::testing::PrintToString(c.args);
  }
}

TEST_F(QuillaryTreeTest, OptionsAsCommandLinesHaveThem) {
  const std::string ancestors = WindowTree(mainDir, false, false);
  const std::string descendants = WindowTree(mainDir, true, false);
  // Taken from the command itself, so the cases below only show that other spellings give the same
  // GEDCOM text, not that the text is right. The check that it is not empty keeps two failed runs
  // from passing as equal.
  const std::string gedcom = Tree({"--format", "gedcom", mainDir}, registry).out;
  ASSERT_NE(gedcom, "");
  struct Case {
    std::vector<std::string> args;
    std::string out;
  };
  // The demo world has fewer than 99 levels, so "--depth 99" must give the whole tree; had the 0
  // before it still counted, only the top level would be left.
  const std::vector<Case> cases = {
      // The last of an option given twice wins, whatever lies between.
      {{"--format", "gedcom", "--format", "text", mainDir}, ancestors},
      {{"--format", "json", "--format", "gedcom", mainDir}, gedcom},
      {{"--view", "descendants", mainDir, "--view", "ancestors"}, ancestors},
      {{"--depth", "0", "--depth", "99", mainDir}, ancestors},
      // A value after "=", and options after the directory.
      {{"--view=descendants", mainDir}, descendants},
      {{mainDir, "--format=gedcom"}, gedcom},
      // After "--" a name that starts with "-" is the directory.
      {{"--view", "descendants", "--", mainDir}, descendants},
  };
  for (const auto& c : cases) {
    const Outcome run = Tree(c.args, registry);
    EXPECT_EQ(run.status, 0) << ::testing::PrintToString(c.args) << run.err;
    EXPECT_EQ(run.out, c.out) << ::testing::PrintToString(c.args);
  }
  std::filesystem::create_directory(dir / "-d");
  demo::WriteExpFile(dir / "-d" / "n.exp", {.genomeId = "1N", .name = "Dash"});
  const auto cwd = std::filesystem::current_path();
  // Only a relative name can start with "-", so the run has to start in the folder above it. The
  // current directory belongs to the whole process and is put back below; the check in between is
  // an EXPECT, which goes on after a failure, so that line is reached.
  std::filesystem::current_path(dir.path());
  EXPECT_EQ(Tree({"--view", "descendants", "--", "-d"}, registry).out, "Dash\nGrendel\n");
  std::filesystem::current_path(cwd);
}

TEST_F(QuillaryTreeTest, HelpAndVersionGoToTheOutput) {
  // Arguments are taken from left to right. "--help" ends the reading, so the unknown "--colour"
  // after it does no harm, while the wrong value "x" before it is reported first.
  for (const auto& args : std::vector<std::vector<std::string>>{
           {"--help"}, {mainDir, "--help"}, {"--help", "--colour"}, {"--view", "x", "--help"}}) {
    const Outcome run = Tree(args, registry);
    if (args.back() == "--help" && args.front() == "--view") {
      EXPECT_EQ(run.status, 2) << "an error before --help is an error";
      continue;
    }
    EXPECT_EQ(run.status, 0) << ::testing::PrintToString(args);
    EXPECT_EQ(run.err, "");
    EXPECT_TRUE(run.out.starts_with("usage: quillary-tree [OPTION]... [MAIN_DIRECTORY]\n"));
    // Goes through the command's own table of options, so an option added there without a line in
    // the help fails here.
    for (const auto& option : tree_tool::Options())
      EXPECT_NE(run.out.find("  " + std::string(option.name)), std::string::npos) << option.name;
    EXPECT_NE(run.out.find("  3  the output could not be written\n"), std::string::npos);
    std::istringstream lines(run.out);
    // At most 79 characters, so that no line wraps on a terminal of 80 columns.
    for (std::string line; std::getline(lines, line);) EXPECT_LT(line.size(), 80u) << line;
  }
  const Outcome version = Tree({"--version", mainDir}, registry);
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out, "quillary-tree " QUILLARY_VERSION "\n");
}

// Finding the installations may ask a running Wine server for every key, each through a
// `wine reg` of its own: a run that has no use for them does not look.
TEST_F(QuillaryTreeTest, LooksForTheInstallationsOnlyWhenItNeedsThem) {
  // With a game registered, the runs that look find one and do not end with status 2.
  registry.SetValue(kGameKey, kMainDirectoryValue, mainDir);
  const struct {
    std::vector<std::string> args;
    bool looks;
  } cases[] = {
      {{mainDir}, false},
      {{"--depth", "0", mainDir}, false},
      {{"--format", "json", mainDir}, false},
      {{"--help"}, false},
      {{"--version"}, false},
      {{}, true},
      {{"--games"}, true},
      {{"--view", "descendants"}, true},
      {{"--game", mainDir}, true},
  };
  for (const auto& c : cases) {
    // The counter is shared by all tests and has to start from zero for each run.
    installationSearches = 0;
    const Outcome run = Tree(c.args, registry);
    EXPECT_EQ(installationSearches, c.looks ? 1 : 0) << ::testing::PrintToString(c.args);
    // Rules out a run that never looked merely because it had stopped at an error.
    EXPECT_NE(run.status, 2) << ::testing::PrintToString(c.args) << run.err;
  }
}

TEST_F(QuillaryTreeTest, WithoutADirectoryTheRegisteredOneIsLoaded) {
  // Registered with a separator at its end, while the expected tree is loaded without one.
  registry.SetValue(kGameKey, kMainDirectoryValue, mainDir + files::kSeparator);
  const Outcome run = Tree({}, registry);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, WindowTree(mainDir, false, false));
}

TEST_F(QuillaryTreeTest, RelationshipAndInbreeding) {
  support::TempDir world;
  struct C {
    const char *id, *name, *mother, *father;
  };
  // Ann and Ben are full brother and sister, and Cy is the child of both. The two named Dup are
  // related to nobody and are there for the name that fits two creatures.
  for (const C& c :
       {C{"1MUM", "Mum", "", ""}, C{"1DAD", "Dad", "", ""}, C{"2ANN", "Ann", "1MUM", "1DAD"},
        C{"3BEN", "Ben", "1MUM", "1DAD"}, C{"4CYY", "Cy", "2ANN", "3BEN"}, C{"5DUP", "Dup", "", ""},
        C{"6DUP", "Dup", "", ""}})
    demo::WriteExpFile(
        world / (std::string(c.id) + ".exp"),
        {.genomeId = c.id, .motherId = c.mother, .fatherId = c.father, .name = c.name});
  const std::string w = world.str();

  // Names are found whatever their case, and identifiers too, as "2ann" below shows. Ann and Ben
  // have two common parents, and each adds a half to the third power: 0.125 twice is 0.25.
  Outcome run = Tree({"--relationship", "Ann", "ben", w}, registry);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out,
            "kinship 0.25\n"
            "Ann (2ANN) is Ben (3BEN)'s full sister, through Mum (1MUM) and Dad (1DAD), "
            "1 generation above each\n");
  // Ann's kinship with Cy is the mean of hers with herself, 0.5, and with Ben, 0.25, which is
  // 0.375. She is Cy's mother and, through Ben, also the aunt; the nearer line comes first.
  run = Tree({"--relationship", "2ann", "Cy", w}, registry);
  EXPECT_EQ(run.out,
            "kinship 0.375\n"
            "Ann (2ANN) is Cy (4CYY)'s mother, 1 generation apart\n"
            "Ann (2ANN) is Cy (4CYY)'s aunt, through Mum (1MUM) and Dad (1DAD), 1 generation "
            "above Ann (2ANN) and 2 above Cy (4CYY)\n");
  run = Tree({"--format=json", "--relationship", "Ann", "Cy", w}, registry);
  // Searching backwards from position 0 can only match at the very start, so this compares the
  // beginning and leaves the rest of the output open.
  EXPECT_EQ(run.out.rfind("{\"a\":{\"identifier\":\"2ANN\",\"name\":\"Ann\"},"
                          "\"b\":{\"identifier\":\"4CYY\",\"name\":\"Cy\"},\"kinship\":0.375,"
                          "\"lines\":[\n{\"relationship\":\"mother\",\"pair\":\"parent and child\","
                          "\"generations\":[0,1],\"ancestors\":[{\"identifier\":\"2ANN\",",
                          0),
            0u)
      << run.out;

  run = Tree({"--inbreeding", w}, registry);
  EXPECT_EQ(run.status, 0);
  // The inner search finds the end of the first line and the outer one the end of the second, so
  // two whole lines are compared. Cy's 0.25 is the kinship of the parents, Ann and Ben.
  EXPECT_EQ(run.out.substr(0, run.out.find('\n', run.out.find('\n') + 1) + 1),
            "0.25\t4CYY\tCy\n0\t6DUP\tDup\n")
      << "highest first, then the catalogue's order";
  run = Tree({"--inbreeding", "--format", "json", w}, registry);
  // 45 is the length of the expected beginning, counted in bytes with the line break as one.
  EXPECT_EQ(run.out.substr(0, 45), "[\n{\"F\":0.25,\"identifier\":\"4CYY\",\"name\":\"Cy\"},");

  // A name that fits two creatures is refused rather than settled by taking the first, and the
  // message lists their identifiers, which do tell them apart.
  const struct {
    std::vector<std::string> args;
    std::string err;
  } errors[] = {
      {{"--relationship", "Dup", "Ann", w},
       "quillary-tree: 2 creatures are named 'Dup': Dup (6DUP), Dup (5DUP); give an identifier\n"},
      {{"--relationship", "Ann", "Nobody", w},
       "quillary-tree: no creature has the identifier or the name 'Nobody'\n"},
      {{"--relationship", "Ann", "Ben", "--format", "gedcom", w},
       "quillary-tree: --relationship and --inbreeding go alone, as text or json\n"},
      {{"--relationship", "Ann", "Ben", "--inbreeding", w},
       "quillary-tree: --relationship and --inbreeding go alone, as text or json\n"},
  };
  for (const auto& e : errors) {
    run = Tree(e.args, registry);
    EXPECT_EQ(run.status, 2) << ::testing::PrintToString(e.args);
    EXPECT_EQ(run.err, e.err);
    EXPECT_EQ(run.out, "");
  }
}

// Two installations: --games lists both, the first is loaded without --game, and --game picks
// one by its prefix or its main directory, however spelled.
TEST_F(QuillaryTreeTest, GamesListsTheInstallationsAndGamePicksOne) {
  // Another world: one creature of the first.
  const fs::path other = dir / "other world";
  fs::create_directories(other);
  // Copies the first export the iterator meets. Which one that is depends on the file system, so
  // the check below makes sure that this world and the demo world give different trees.
  for (const auto& entry : fs::recursive_directory_iterator(mainDir)) {
    if (entry.path().extension() != ".exp") continue;
    fs::copy_file(entry.path(), other / entry.path().filename());
    break;
  }
  ASSERT_NE(WindowTree(other.string(), false, false), WindowTree(mainDir, false, false));
  std::vector<Installation> installations;
  // The order counts: the Steam entry comes first and is the one loaded when no game is named.
  // Both main directories end in "/", which the --game arguments below leave out.
  for (const auto& [kind, prefix, main] :
       {std::tuple{InstallationKind::kSteam, (dir / "pfx").string(), other.string() + "/"},
        std::tuple{InstallationKind::kWindows, std::string(), mainDir + "/"}}) {
    Installation installation;
    installation.kind = kind;
    installation.prefix = prefix;
    installation.registry = std::make_unique<MemoryRegistry>();
    installation.game.directories.mainDirectory = main;
    // Moved because the registry is held by a unique_ptr, so an Installation cannot be copied.
    installations.push_back(std::move(installation));
  }
  const Outcome games = Tree({"--games"}, installations);
  EXPECT_EQ(games.status, 0);
  // One line for each installation with tabs between the fields; an empty prefix is shown as "-",
  // so the second field is never blank.
  EXPECT_EQ(games.out, "steam\t" + (dir / "pfx").string() + "\t" + other.string() +
                           "/\nwindows\t-\t" + mainDir + "/\n");
  EXPECT_EQ(Tree({"--games"}, {}).out, "") << "none found";

  const std::string first = Tree({}, installations).out;
  EXPECT_EQ(first, WindowTree(other.string(), false, false));
  EXPECT_EQ(Tree({"--game", mainDir}, installations).out, WindowTree(mainDir, false, false));
  // The folder pfx is never created, so a prefix has to be matched by its path alone. A "/" at the
  // end and a "." in the middle must not matter.
  EXPECT_EQ(Tree({"--game", (dir / "pfx").string() + "/"}, installations).out, first);
  EXPECT_EQ(Tree({"--game", (dir / "." / "pfx").string()}, installations).out, first);
  EXPECT_EQ(Tree({"--game", mainDir, other.string()}, installations).out,
            WindowTree(other.string(), false, false))
      << "a directory named on the command line wins";
}

}  // namespace
}  // namespace quillary
