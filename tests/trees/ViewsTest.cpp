/*
 * Pins down the exact text of the ancestor and descendant trees for small catalogues written out
 * by hand. Each test builds its own Catalogue and hands its head to Ancestors or Descendants,
 * which build the whole tree and render it for comparison with a literal. The table of edge cases
 * runs both views on every entry and first strips the Grendel item, which would otherwise recur in
 * each expectation. The last test looks at a tree's items directly, to measure a label.
 */
#include <gtest/gtest.h>

// The views' rules, on the oracle that the lineage model is held to (LineageModelTest).
#include "testing/Catalogue.h"
#include "testing/EagerViews.h"
#include "trees/ItemRules.h"

namespace quillary {
namespace {

using support::Catalogue;

// A view as text: one line per item, two spaces per level, the label, a tab, the picture.
std::string Ancestors(const CreatureRecord* first, bool fileNames = false) {
  return support::AncestorTree(first, fileNames).Render();
}
std::string Descendants(const CreatureRecord* first, bool fileNames = false) {
  return support::DescendantTree(first, fileNames).Render();
}

// Alba's mother "bri1" is Bria's identifier, so Bria's item stands there with her own parents
// beneath it. A parent with no record shows its identifier instead and ends the branch. The
// pictures are 0 at the top level, 1 for a mother and 2 for a father. Bria was given first, yet
// Alba leads, because the top level is sorted.
TEST(AncestorView, ExampleOfBriaAndAlba) {
  Catalogue catalogue({{"Bria", "bri1", "dun1", "eld1", "/w/Bria.exp"},
                       {"Alba", "alb1", "bri1", "cai1", "/w/Alba.exp"}});
  EXPECT_EQ(Ancestors(catalogue.head),
            "Alba\t0\n"
            "  Mother: Bria\t1\n"
            "    Mother: <Unknown> [dun1.gen]\t1\n"
            "    Father: <Unknown> [eld1.gen]\t2\n"
            "  Father: <Unknown> [cai1.gen]\t2\n"
            "Bria\t0\n"
            "  Mother: <Unknown> [dun1.gen]\t1\n"
            "  Father: <Unknown> [eld1.gen]\t2\n"
            "Grendel\t0\n"
            "  Mother: <Unknown> [Gren.gen]\t1\n"
            "  Father: <Unknown> [Gren.gen]\t2\n");
  // In this view the file name goes on top-level items only: "Mother: Bria" stays as it was
  // although Bria has a path. Grendel's path is empty and still gets its brackets.
  EXPECT_EQ(Ancestors(catalogue.head, true),
            "Alba [/w/Alba.exp]\t0\n"
            "  Mother: Bria\t1\n"
            "    Mother: <Unknown> [dun1.gen]\t1\n"
            "    Father: <Unknown> [eld1.gen]\t2\n"
            "  Father: <Unknown> [cai1.gen]\t2\n"
            "Bria [/w/Bria.exp]\t0\n"
            "  Mother: <Unknown> [dun1.gen]\t1\n"
            "  Father: <Unknown> [eld1.gen]\t2\n"
            "Grendel []\t0\n"
            "  Mother: <Unknown> [Gren.gen]\t1\n"
            "  Father: <Unknown> [Gren.gen]\t2\n");
}

TEST(DescendantView, ExampleOfCoraBriaAndAlba) {
  Catalogue catalogue({{"Cora", "cor1", "alb1", "gren", "/w/Cora.exp"},
                       {"Bria", "bri1", "dun1", "eld1", "/w/Bria.exp"},
                       {"Alba", "alb1", "bri1", "cai1", "/w/Alba.exp"}});
  // Cora names "alb1" as mother and "gren" as father, so she stands beneath both Alba and Grendel,
  // and again beneath Alba inside Bria's branch. Every item below the top level has picture 1
  // here, whichever parent links it.
  EXPECT_EQ(Descendants(catalogue.head),
            "Alba\t0\n"
            "  Cora\t1\n"
            "Bria\t0\n"
            "  Alba\t1\n"
            "    Cora\t1\n"
            "Cora\t0\n"
            "Grendel\t0\n"
            "  Cora\t1\n");
  // File names at every depth.
  EXPECT_EQ(Descendants(catalogue.head, true),
            "Alba [/w/Alba.exp]\t0\n"
            "  Cora [/w/Cora.exp]\t1\n"
            "Bria [/w/Bria.exp]\t0\n"
            "  Alba [/w/Alba.exp]\t1\n"
            "    Cora [/w/Cora.exp]\t1\n"
            "Cora [/w/Cora.exp]\t0\n"
            "Grendel []\t0\n"
            "  Cora [/w/Cora.exp]\t1\n");
}

struct ViewCase {
  const char* what;
  // In the order the catalogue is given them, which matters for children and for records that
  // share an identifier. A creature listed without a path has an empty one.
  std::vector<support::Creature> creatures;
  std::string ancestors;  // both without the Grendel record's item and what lies beneath it
  std::string descendants;
};

// A rendered view without the top-level item "Grendel" and its lines.
std::string WithoutGrendel(const std::string& view) {
  std::string out;
  // Changed only by an unindented line, so it holds for all the indented lines that follow. The
  // whole line is compared, tab and picture included, so a record named "Grendelkin" is kept.
  bool skipping = false;
  for (std::size_t at = 0; at < view.size();) {
    // One past the newline, so each line keeps its own and `out` joins up unchanged. This counts
    // on the view ending every line with a newline, as Render does.
    const std::size_t end = view.find('\n', at) + 1;
    const std::string line = view.substr(at, end - at);
    if (line[0] != ' ') skipping = line == "Grendel\t0\n";
    if (!skipping) out += line;
    at = end;
  }
  return out;
}

TEST(Views, EdgeCases) {
  // Two rules explain most of the loops. A record met again on its own branch is shown once more
  // with nothing beneath it: Ann, Mother: Bea, Mother: Ann, stop. A record that is its own parent
  // gets no such item among its ancestors, but does stand once beneath itself among its
  // descendants. Where two records share an identifier, the child's mother is the one given later,
  // Dup B, while both list the child.
  const std::vector<ViewCase> cases = {
      {"absent parents with empty identifiers, an empty name",
       {{"", "0AAA", "", ""}},
       "<Unknown>\t0\n  Mother: <Unknown> [.gen]\t1\n  Father: <Unknown> [.gen]\t2\n",
       "<Unknown>\t0\n"},
      {"a mother in the catalogue with an empty name keeps her own parents beneath her",
       {{"Kit", "2KIT", "1MUM", "dad1"}, {"", "1MUM", "mum1", "dad1"}},
       "<Unknown>\t0\n  Mother: <Unknown> [mum1.gen]\t1\n  Father: <Unknown> [dad1.gen]\t2\n"
       "Kit\t0\n  Mother: <Unknown>\t1\n    Mother: <Unknown> [mum1.gen]\t1\n"
       "    Father: <Unknown> [dad1.gen]\t2\n  Father: <Unknown> [dad1.gen]\t2\n",
       "<Unknown>\t0\n  Kit\t1\nKit\t0\n"},
      {"own mother in mixed case: no mother item, a father item; in the descendant view the "
       "record stands once beneath itself",
       {{"Selfie", "1SLF", "1slf", "dad1"}},
       "Selfie\t0\n  Father: <Unknown> [dad1.gen]\t2\n",
       "Selfie\t0\n  Selfie\t1\n"},
      {"own mother and father: nothing beneath",
       {{"Solo", "1SOL", "1Sol", "1sOL"}},
       "Solo\t0\n",
       "Solo\t0\n  Solo\t1\n"},
      {"two records with one identifier both list the child",
       {{"Kid", "3KID", "1DUP", "dad1"},
        {"Dup A", "1DUP", "mum1", "dad1"},
        {"Dup B", "1dup", "mum2", "dad2"}},
       "Dup A\t0\n  Mother: <Unknown> [mum1.gen]\t1\n  Father: <Unknown> [dad1.gen]\t2\n"
       "Dup B\t0\n  Mother: <Unknown> [mum2.gen]\t1\n  Father: <Unknown> [dad2.gen]\t2\n"
       "Kid\t0\n  Mother: Dup B\t1\n    Mother: <Unknown> [mum2.gen]\t1\n"
       "    Father: <Unknown> [dad2.gen]\t2\n  Father: <Unknown> [dad1.gen]\t2\n",
       "Dup A\t0\n  Kid\t1\nDup B\t0\n  Kid\t1\nKid\t0\n"},
      {"a child through both parents stands once; children in list order, not sorted",
       {{"Zed", "2ZED", "1PAR", "1PAR"},
        {"Amy", "3AMY", "mum1", "1par"},
        {"Par", "1PAR", "mum1", "dad1"}},
       "Amy\t0\n  Mother: <Unknown> [mum1.gen]\t1\n  Father: Par\t2\n"
       "    Mother: <Unknown> [mum1.gen]\t1\n    Father: <Unknown> [dad1.gen]\t2\n"
       "Par\t0\n  Mother: <Unknown> [mum1.gen]\t1\n  Father: <Unknown> [dad1.gen]\t2\n"
       "Zed\t0\n  Mother: Par\t1\n    Mother: <Unknown> [mum1.gen]\t1\n"
       "    Father: <Unknown> [dad1.gen]\t2\n  Father: Par\t2\n"
       "    Mother: <Unknown> [mum1.gen]\t1\n    Father: <Unknown> [dad1.gen]\t2\n",
       "Amy\t0\nPar\t0\n  Zed\t1\n  Amy\t1\nZed\t0\n"},
      {"a record from a file with identifier GREN is never beneath another item (its father "
       "\"gren\" is itself, so it has no father item)",
       {{"Grendelkin", "GREN", "1PAR", "gren"}, {"Par", "1PAR", "mum1", "dad1"}},
       "Grendelkin\t0\n  Mother: Par\t1\n    Mother: <Unknown> [mum1.gen]\t1\n"
       "    Father: <Unknown> [dad1.gen]\t2\n"
       "Par\t0\n  Mother: <Unknown> [mum1.gen]\t1\n  Father: <Unknown> [dad1.gen]\t2\n",
       "Grendelkin\t0\nPar\t0\n"},
      {"top level without regard to case, Windows-1252 letters too",
       {{"bob", "1B", "", ""},
        {"\xC9mile", "2E", "", ""},
        {"Alice", "3A", "", ""},
        {"\xE9lan", "4E", "", ""}},
       "Alice\t0\n  Mother: <Unknown> [.gen]\t1\n  Father: <Unknown> [.gen]\t2\n"
       "bob\t0\n  Mother: <Unknown> [.gen]\t1\n  Father: <Unknown> [.gen]\t2\n"
       "\xC3\xA9lan\t0\n  Mother: <Unknown> [.gen]\t1\n  Father: <Unknown> [.gen]\t2\n"
       "\xC3\x89mile\t0\n  Mother: <Unknown> [.gen]\t1\n  Father: <Unknown> [.gen]\t2\n",
       "Alice\t0\nbob\t0\n\xC3\xA9lan\t0\n\xC3\x89mile\t0\n"},
      {"a mother loop of two records is cut where a record comes round again",
       {{"Ann", "1ANN", "2BEA", "dad1"}, {"Bea", "2BEA", "1ANN", "dad2"}},
       "Ann\t0\n  Mother: Bea\t1\n    Mother: Ann\t1\n    Father: <Unknown> [dad2.gen]\t2\n"
       "  Father: <Unknown> [dad1.gen]\t2\n"
       "Bea\t0\n  Mother: Ann\t1\n    Mother: Bea\t1\n    Father: <Unknown> [dad1.gen]\t2\n"
       "  Father: <Unknown> [dad2.gen]\t2\n",
       "Ann\t0\n  Bea\t1\n    Ann\t1\nBea\t0\n  Ann\t1\n    Bea\t1\n"},
      {"a father-only loop is cut likewise",
       {{"Cal", "1CAL", "mum1", "2DAN"}, {"Dan", "2DAN", "mum2", "1CAL"}},
       "Cal\t0\n  Mother: <Unknown> [mum1.gen]\t1\n  Father: Dan\t2\n"
       "    Mother: <Unknown> [mum2.gen]\t1\n    Father: Cal\t2\n"
       "Dan\t0\n  Mother: <Unknown> [mum2.gen]\t1\n  Father: Cal\t2\n"
       "    Mother: <Unknown> [mum1.gen]\t1\n    Father: Dan\t2\n",
       "Cal\t0\n  Dan\t1\n    Cal\t1\nDan\t0\n  Cal\t1\n    Dan\t1\n"},
  };
  // Both views are drawn without file names, since WithoutGrendel looks for the bare label
  // "Grendel".
  for (const auto& c : cases) {
    Catalogue catalogue(c.creatures);
    EXPECT_EQ(WithoutGrendel(Ancestors(catalogue.head)), c.ancestors) << c.what;
    EXPECT_EQ(WithoutGrendel(Descendants(catalogue.head)), c.descendants) << c.what;
  }
}

// Kai reaches Grendel through the father and Nan through the mother, in different case. The absent
// "5ELN" and "dad1" get no items, as this view starts from records only.
TEST(Views, GrendelGathersTheChildrenOfGren) {
  Catalogue catalogue({{"Kai", "2KAI", "5ELN", "gren"}, {"Nan", "3NAN", "GREN", "dad1"}});
  EXPECT_EQ(Descendants(catalogue.head), "Grendel\t0\n  Kai\t1\n  Nan\t1\nKai\t0\nNan\t0\n");
}

TEST(Views, TopLevelInAlphabeticalOrder) {
  // Names are the game's Windows-1252 bytes: 0xC9 is E with an acute accent.
  Catalogue catalogue({{"Zed", "1ZED", "", ""},
                       {"\xC9mile", "2EMI", "", ""},
                       {"O'Neil", "3ONE", "", ""},
                       {"olaf", "4OLA", "", ""}});
  // Plain byte order would put 0xC9 after Zed and the apostrophe of O'Neil before the "l" of olaf.
  // Here the accented letter sorts with E, and O'Neil is placed by its "N", after olaf. The labels
  // come out as UTF-8, so the one byte becomes 0xC3 0x89.
  EXPECT_EQ(Descendants(catalogue.head),
            "\xC3\x89mile\t0\nGrendel\t0\nolaf\t0\nO'Neil\t0\nZed\t0\n");
}

TEST(Views, LongLabelsAreCutAtACharacterBoundary) {
  const std::string name(255, '\xE9');  // 510 bytes of UTF-8
  const std::string path = "/" + std::string(300, 'p');
  Catalogue catalogue({{name, "1AAA", "", "", path}});
  const MemoryTree tree = support::DescendantTree(catalogue.head, true);
  // The accented name sorts before Grendel, so the long one is item 0.
  const std::string& label = tree.items()[0].label;
  EXPECT_LE(label.size(), kMaxLabelBytes);
  EXPECT_EQ(label.substr(0, 2), "\xC3\xA9");
  EXPECT_EQ(label.substr(510, 2), " [");
  // The name's 510 bytes and the two of " [" leave seven for what follows, though the path alone
  // has 301.
  EXPECT_EQ(label.size(), 519u);
}

}  // namespace
}  // namespace quillary
