// The GEDCOM and DOT writers on small worlds: their structure, and texts that would break them.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "family/DotWriter.h"
#include "family/GedcomWriter.h"
#include "testing/Catalogue.h"
#include "testing/MemoryFileSystem.h"

namespace quillary {
namespace {

// EXPECT is used because ASSERT cannot return from a function with a result. The temporary graph
// lives until the end of the full expression, so it outlasts the write.
std::string Gedcom(const support::Catalogue& catalogue, const GedcomOptions& options = {}) {
  std::string text;
  EXPECT_TRUE(WriteGedcom(PopulationGraph(catalogue.head), AppendingTo(text), options));
  return text;
}

// `path` with the platform's separator, as the walk makes paths.
std::string Native(std::string path) {
  std::replace(path.begin(), path.end(), '/', files::kSeparator);
  return path;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  // A final newline yields no extra empty line, which lets the tests take lines.back() as the
  // trailer.
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The lines from the record whose first line is `first` up to the next record.
std::vector<std::string> RecordOf(const std::string& text, const std::string& first) {
  std::vector<std::string> record;
  for (const auto& line : Lines(text)) {
    // The record's own first line also starts with "0 ", so the search for the next record begins
    // only once something is collected. If the first line is never found, the result is empty.
    if (!record.empty() && line.starts_with("0 ")) break;
    if (line == first || !record.empty()) record.push_back(line);
  }
  return record;
}

TEST(Gedcom, HeaderRecordsAndTrailer) {
  using namespace std::chrono;
  const std::string alba = Native("/w/C1/Alba.exp"), bran = Native("/w/Bran.exp"),
                    oldBran = Native("/w/old/Bran.exp");
  // The fields are name, identifier, mother, father and path. The two Brans differ only in the
  // case of their identifier and form one individual, whose details come from the later entry, the
  // one read first. Numbers go to Alba, Bran and Stray, then Grendel as I4, then the unknown 5UNK
  // as I5.
  const support::Catalogue catalogue{{{"Alba", "1ALB", "2BRN", "gren", alba},
                                      {"Bran", "2BRN", "", "", bran},
                                      {"Bran", "2brn", "5UNK", "", oldBran},
                                      {"Stray", "3STR", "", "", Native("/elsewhere/Stray.exp")}}};
  files::MemoryFileSystem files;
  // Stray's file is left out, so its event has no date. Bran's newer file is present but is given
  // no time, which covers the undated event beside a dated one.
  for (const auto& path : {alba, bran, oldBran}) files.AddFile(path, "");
  // Late in the day on purpose: the time is dropped, so 23:00 still gives 5 MAR and does not round
  // up to the next day.
  files.SetLastWriteTime(alba, sys_days(year(2021) / 3 / 5) + hours(23));
  files.SetLastWriteTime(oldBran, sys_days(year(1999) / 12 / 31));
  const std::string text = Gedcom(catalogue, {year(2026) / 12 / 30, Native("/w"), &files});
  const auto lines = Lines(text);
  // Fatal, because the range of ten lines taken next must exist.
  ASSERT_GE(lines.size(), 12u);
  EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 10),
            (std::vector<std::string>{"0 HEAD", "1 SOUR QUILLARY", "2 VERS 1.1", "2 NAME Quillary",
                                      "1 DATE 30 DEC 2026", "1 SUBM @U1@", "1 GEDC", "2 VERS 5.5.1",
                                      "2 FORM LINEAGE-LINKED", "1 CHAR UTF-8"}));
  EXPECT_EQ(lines.back(), "0 TRLR");
  EXPECT_EQ(RecordOf(text, "0 @I1@ INDI"),
            (std::vector<std::string>{"0 @I1@ INDI", "1 NAME Alba", "2 GIVN Alba", "1 SEX U",
                                      "1 REFN 1ALB", "2 TYPE genome identifier", "1 EVEN",
                                      "2 TYPE Exported", "2 DATE 5 MAR 2021",
                                      Native("1 NOTE Exported as C1/Alba.exp"), "1 FAMC @F1@"}));
  // Two files: two events, the one without a known date undated, and both in the note; the
  // parents of the one first read.
  EXPECT_EQ(RecordOf(text, "0 @I2@ INDI"),
            (std::vector<std::string>{
                "0 @I2@ INDI", "1 NAME Bran", "2 GIVN Bran", "1 SEX F", "1 REFN 2brn",
                "2 TYPE genome identifier", "1 EVEN", "2 TYPE Exported", "1 EVEN",
                "2 TYPE Exported", "2 DATE 31 DEC 1999", "1 NOTE Exported as:", "2 CONT Bran.exp",
                Native("2 CONT old/Bran.exp"), "1 FAMC @F2@", "1 FAMS @F1@"}));
  // Index 8 follows NAME, GIVN, SEX, REFN, TYPE, EVEN and TYPE; a DATE line would push the note to
  // 9, so this also shows that the event is undated.
  EXPECT_EQ(RecordOf(text, "0 @I3@ INDI").at(8), "1 NOTE Exported as Stray.exp")
      << "no path of the machine outside the main directory";
  const auto grendel = RecordOf(text, "0 @I4@ INDI");
  // REFN has the identifier of Grendel's own record, "Gren", while the note quotes the spelling a
  // child used. The sex follows from being named as a father.
  EXPECT_EQ(grendel,
            (std::vector<std::string>{"0 @I4@ INDI", "1 NAME Grendel", "2 GIVN Grendel", "1 SEX M",
                                      "1 REFN Gren", "2 TYPE genome identifier",
                                      "1 NOTE Grendel: no exported creature, but the parent that "
                                      "creatures name by the genome identifier \"gren\".",
                                      "1 FAMS @F1@"}));
  EXPECT_EQ(RecordOf(text, "0 @F1@ FAM"),
            (std::vector<std::string>{"0 @F1@ FAM", "1 HUSB @I4@", "1 WIFE @I2@", "1 CHIL @I1@"}));
  EXPECT_EQ(RecordOf(text, "0 @I5@ INDI"),
            (std::vector<std::string>{"0 @I5@ INDI", "1 NAME <Unknown> [5UNK.gen]",
                                      "2 GIVN <Unknown> [5UNK.gen]", "1 SEX F", "1 REFN 5UNK",
                                      "2 TYPE genome identifier",
                                      "1 NOTE Named as a parent; no exported creature has this "
                                      "genome identifier.",
                                      "1 FAMS @F2@"}))
      << "an unknown parent named as the tree names it";
}

TEST(Gedcom, TextsThatWouldBreakTheFileAreMadeSafe) {
  // Longer than a whole GEDCOM line may be, so it cannot be written without being cut or split.
  const std::string longName(300, 'n');
  const support::Catalogue catalogue{{
      {"Mail@Home", "1AT@", "", "", "dir/mail.exp"},
      {"Line\nBreak\x01", "2LB", "", "", "dir/line.exp"},
      {"Slash/ed", "3SL", "", "", "dir/slash.exp"},
      {longName + " and @@@ @ " + longName, "4LN", "", "", "dir/long.exp"},
      {"caf\xE9", "5CF", "", "", "dir/caf\xC3\xA9.exp"},
      {std::string(119, 'x') + "\xE9", "6CF", "", "", "dir/x.exp"},
  }};
  const std::string text = Gedcom(catalogue);
  for (const auto& line : Lines(text)) {
    EXPECT_LE(line.size(), 255u) << line;
    EXPECT_TRUE(line.size() < 2 || line[0] != '0' || line.starts_with("0 ")) << line;
    // Every '@' in a value is doubled, so each run of them outside a pointer has even length.
    const std::size_t value = line.find(' ', 2);
    if (value == std::string::npos || line.find("@I") != std::string::npos ||
        line.find("@F") != std::string::npos || line.find("@U") != std::string::npos)
      continue;
    // Jumps from one run of '@' to the next. A run that reaches the end of the line has no
    // following character, so its length is taken from line.size().
    for (std::size_t at = line.find('@', value); at != std::string::npos;) {
      const std::size_t end = line.find_first_not_of('@', at);
      EXPECT_EQ(((end == std::string::npos ? line.size() : end) - at) % 2, 0u) << line;
      at = end == std::string::npos ? end : line.find('@', end);
    }
  }
  EXPECT_EQ(RecordOf(text, "0 @I1@ INDI")[1], "1 NAME Mail@@Home");
  EXPECT_EQ(RecordOf(text, "0 @I1@ INDI")[4], "1 REFN 1AT@@");
  // The line break and the control byte each become U+FFFD. The literal is split because B is a
  // hex digit and would otherwise be read as part of the \xBD escape.
  EXPECT_EQ(RecordOf(text, "0 @I2@ INDI")[1],
            "1 NAME Line\xEF\xBF\xBD"
            "Break\xEF\xBF\xBD");
  // Slashes in a NAME value set off the surname in GEDCOM, so this one becomes U+2215; GIVN has no
  // such rule and keeps the plain slash.
  EXPECT_EQ(RecordOf(text, "0 @I3@ INDI")[1],
            "1 NAME Slash\xE2\x88\x95"
            "ed");
  EXPECT_EQ(RecordOf(text, "0 @I3@ INDI")[2], "2 GIVN Slash/ed");
  EXPECT_EQ(RecordOf(text, "0 @I5@ INDI")[1], "1 NAME caf\xC3\xA9") << "Windows-1252 decoded";

  // The long name: NAME and GIVN cut to 120 bytes, never inside a character, with no CONC
  // beneath them; the whole name in a note, put back together from its CONC lines.
  const auto long4 = RecordOf(text, "0 @I4@ INDI");
  EXPECT_EQ(long4[1], "1 NAME " + std::string(120, 'n'));
  EXPECT_EQ(long4[2], "2 GIVN " + std::string(120, 'n'));
  EXPECT_EQ(long4[3], "1 SEX U");
  auto fullName = [](const std::vector<std::string>& record) {
    std::string rebuilt;
    for (const auto& line : record) {
      // The prefix is 21 characters long, the CONC prefix 7. CONC lines join with nothing between
      // them.
      if (line.starts_with("1 NOTE Name in full: ")) rebuilt = line.substr(21);
      if (line.starts_with("2 CONC ")) {
        // A piece must not begin with a space, since readers may trim it and join two words; the
        // split has to leave the space at the end of the line before.
        EXPECT_NE(line[7], ' ') << line;
        rebuilt += line.substr(7);
      }
    }
    return rebuilt;
  };
  // Joining does not undo the doubling, so "@@@ @" comes back as six and two.
  EXPECT_EQ(fullName(long4), longName + " and @@@@@@ @@ " + longName);
  const auto cafe = RecordOf(text, "0 @I6@ INDI");
  // é takes two bytes in UTF-8, making the name 121 bytes. A cut at 120 would halve it, so the cut
  // moves back to 119.
  EXPECT_EQ(cafe[1], "1 NAME " + std::string(119, 'x')) << "the cut keeps é whole or not at all";
  EXPECT_EQ(cafe[2], "2 GIVN " + std::string(119, 'x'));
  EXPECT_EQ(fullName(cafe), std::string(119, 'x') + "\xC3\xA9");
}

TEST(Gedcom, ACreatureExportedTwiceHasBothFilesAndAFailedOutputStops) {
  const support::Catalogue catalogue{
      {{"Alba", "1ALB", "", "", "a/Alba.exp"}, {"Alba", "1alb", "", "", "b/Alba.exp"}}};
  const std::string text = Gedcom(catalogue);
  const auto alba = RecordOf(text, "0 @I1@ INDI");
  const auto note = std::find(alba.begin(), alba.end(), "1 NOTE Exported as:");
  ASSERT_LE(note + 3, alba.end());
  EXPECT_EQ(
      std::vector<std::string>(note, note + 3),
      (std::vector<std::string>{"1 NOTE Exported as:", "2 CONT a/Alba.exp", "2 CONT b/Alba.exp"}));
  // Each file gets an event even though no file system was given to date it.
  EXPECT_EQ(std::count(alba.begin(), alba.end(), "1 EVEN"), 2);
  // The second number belongs to Grendel, which shows that the two exports used up only one.
  // Grendel is present although no creature names it.
  EXPECT_EQ(RecordOf(text, "0 @I2@ INDI")[1], "1 NAME Grendel");

  std::vector<support::Creature> many;
  // Leaves plenty to write after the first piece, so a writer that ignored the false result would
  // call the output again and raise the count.
  for (int i = 0; i < 5000; ++i)
    many.push_back({'N' + std::to_string(i), std::to_string(i), "", ""});
  const support::Catalogue big(many);
  int pieces = 0;
  EXPECT_FALSE(WriteGedcom(PopulationGraph(big.head),
                           [&](std::string_view) {
                             ++pieces;
                             return false;
                           },
                           {}));
  EXPECT_EQ(pieces, 1) << "nothing more is written once the output has failed";
}

TEST(Dot, NodesCouplePointsLegendAndTextsAsWritten) {
  const support::Catalogue catalogue{{
      {"Al \"the\" \\n", "1ALB", "2BRN", "7XYZ", Native("/w/C1/Al.exp")},
      {"A&amp;B", "2BRN", "", "", Native("/w/Bran.exp")},
      {"Sib", "4SIB", "2BRN", "7XYZ", Native("/w/Sib.exp")},
  }};
  // Both writes below use this one graph, so that c and f numbers mean the same in each. Numbers
  // start at 0 here: three records, Grendel as c3, then the unknown 7XYZ as c4.
  const PopulationGraph graph(catalogue.head);
  std::string text;
  DotOptions all;
  all.mainDirectory = Native("/w");
  ASSERT_TRUE(WriteDot(graph, AppendingTo(text), all));
  EXPECT_TRUE(text.starts_with("digraph population {\n"));
  EXPECT_TRUE(text.ends_with("}\n"));
  EXPECT_NE(text.find("  subgraph cluster_legend {"), std::string::npos);
  // In a DOT string a backslash, Windows' separator too, is written twice.
  const std::string separator = files::kSeparator == '/' ? "/" : "\\\\";
  // The name holds quotes and a literal backslash followed by n, and each gets a backslash in
  // front. The single \n in the tooltip is the writer's own line break between identifier and
  // path.
  EXPECT_NE(text.find("  c0 [id=\"c0\", label=\"Al \\\"the\\\" \\\\n\", "
                      "tooltip=\"1ALB\\nC1" +
                      separator + "Al.exp\"];"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("  c1 [id=\"c1\", label=\"A&amp;amp;B\""), std::string::npos)
      << "Graphviz would decode the entity";
  EXPECT_NE(text.find("  c4 [id=\"c4\", label=\"(7XYZ)\""), std::string::npos)
      << "the unknown father";
  // Full siblings hang from one point of their parents.
  EXPECT_NE(text.find("  c1 -> f0 [class=\"mother\""), std::string::npos);
  EXPECT_NE(text.find("  c4 -> f0 [class=\"father\""), std::string::npos);
  EXPECT_NE(text.find("  f0 -> c0 [class=\"child\""), std::string::npos);
  EXPECT_NE(text.find("  f0 -> c2 [class=\"child\""), std::string::npos);
  // Bran names no parents, so no edge may lead to that node.
  EXPECT_EQ(text.find("-> c1 "), std::string::npos);

  std::string part;
  DotOptions some;
  // Al and the unknown father, without the mother or the sibling. The couple's point f0 stays
  // because it still joins these two, but an edge is drawn only where its creature was asked for.
  some.only = {0, 4};
  some.focus = 0;
  ASSERT_TRUE(WriteDot(graph, AppendingTo(part), some));
  // The two spaces in front limit the match to a line that starts with c1, as its node or an edge
  // from it would.
  EXPECT_EQ(part.find("  c1 "), std::string::npos) << "only the creatures asked for";
  EXPECT_EQ(part.find("c1 -> f0"), std::string::npos);
  EXPECT_EQ(part.find("f0 -> c2"), std::string::npos);
  EXPECT_NE(part.find("c4 -> f0"), std::string::npos);
  EXPECT_NE(part.find("f0 -> c0"), std::string::npos);
  EXPECT_NE(part.find("legend_focus"), std::string::npos) << "the legend tells the focus";
  EXPECT_NE(part.find("tooltip=\"1ALB\\n" + separator + "w" + separator + "C1" + separator +
                      "Al.exp\", penwidth"),
            std::string::npos)
      << "the focus stands out; without a main directory the path is as read";
}

}  // namespace
}  // namespace quillary
