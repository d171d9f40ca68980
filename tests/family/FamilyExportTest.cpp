// The GEDCOM and DOT writers on small worlds: their structure, and texts that would break them.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "family/DotWriter.h"
#include "family/GedcomWriter.h"
#include "testing/Catalogue.h"

namespace quillary {
namespace {

std::string Gedcom(const support::Catalogue& catalogue) {
  std::string text;
  EXPECT_TRUE(WriteGedcom(PopulationGraph(catalogue.head), AppendingTo(text)));
  return text;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The lines from the record whose first line is `first` up to the next record.
std::vector<std::string> RecordOf(const std::string& text, const std::string& first) {
  std::vector<std::string> record;
  for (const auto& line : Lines(text)) {
    if (!record.empty() && line.starts_with("0 ")) break;
    if (line == first || !record.empty()) record.push_back(line);
  }
  return record;
}

TEST(Gedcom, HeaderRecordsAndTrailer) {
  const support::Catalogue catalogue{
      {{"Alba", "1ALB", "2BRN", "gren", "w/Alba.exp"}, {"Bran", "2BRN", "", "", "w/Bran.exp"}}};
  const std::string text = Gedcom(catalogue);
  const auto lines = Lines(text);
  ASSERT_GE(lines.size(), 12u);
  EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 9),
            (std::vector<std::string>{"0 HEAD", "1 SOUR QUILLARY", "2 VERS 1.1", "2 NAME Quillary",
                                      "1 SUBM @U1@", "1 GEDC", "2 VERS 5.5.1",
                                      "2 FORM LINEAGE-LINKED", "1 CHAR UTF-8"}));
  EXPECT_EQ(lines.back(), "0 TRLR");
  EXPECT_EQ(
      RecordOf(text, "0 @I1@ INDI"),
      (std::vector<std::string>{"0 @I1@ INDI", "1 NAME Alba", "2 GIVN Alba", "1 SEX U",
                                "1 REFN 1ALB", "1 NOTE Exported as w/Alba.exp", "1 FAMC @F1@"}));
  EXPECT_EQ(
      RecordOf(text, "0 @I2@ INDI"),
      (std::vector<std::string>{"0 @I2@ INDI", "1 NAME Bran", "2 GIVN Bran", "1 SEX F",
                                "1 REFN 2BRN", "1 NOTE Exported as w/Bran.exp", "1 FAMS @F1@"}));
  EXPECT_EQ(RecordOf(text, "0 @I3@ INDI")[1], "1 NAME Grendel");
  EXPECT_EQ(RecordOf(text, "0 @F1@ FAM"),
            (std::vector<std::string>{"0 @F1@ FAM", "1 HUSB @I3@", "1 WIFE @I2@", "1 CHIL @I1@"}));
}

TEST(Gedcom, TextsThatWouldBreakTheFileAreMadeSafe) {
  const std::string longName(300, 'n');
  const support::Catalogue catalogue{{
      {"Mail@Home", "1AT@", "", "", "dir/mail.exp"},
      {"Line\nBreak\x01", "2LB", "", "", "dir/line.exp"},
      {"Slash/ed", "3SL", "", "", "dir/slash.exp"},
      {longName + " and @@@ @ " + longName, "4LN", "", "", "dir/long.exp"},
      {"caf\xE9", "5CF", "", "", "dir/caf\xC3\xA9.exp"},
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
    for (std::size_t at = line.find('@', value); at != std::string::npos;) {
      const std::size_t end = line.find_first_not_of('@', at);
      EXPECT_EQ(((end == std::string::npos ? line.size() : end) - at) % 2, 0u) << line;
      at = end == std::string::npos ? end : line.find('@', end);
    }
  }
  EXPECT_EQ(RecordOf(text, "0 @I1@ INDI")[1], "1 NAME Mail@@Home");
  EXPECT_EQ(RecordOf(text, "0 @I1@ INDI")[4], "1 REFN 1AT@@");
  EXPECT_EQ(RecordOf(text, "0 @I2@ INDI")[1],
            "1 NAME Line\xEF\xBF\xBD"
            "Break\xEF\xBF\xBD");
  EXPECT_EQ(RecordOf(text, "0 @I3@ INDI")[1],
            "1 NAME Slash\xE2\x88\x95"
            "ed");
  EXPECT_EQ(RecordOf(text, "0 @I3@ INDI")[2], "2 GIVN Slash/ed");
  EXPECT_EQ(RecordOf(text, "0 @I5@ INDI")[1], "1 NAME caf\xC3\xA9") << "Windows-1252 decoded";

  // The long name, put back together from its CONC lines, is whole; no piece ends or starts
  // with a space.
  std::string rebuilt;
  for (const auto& line : RecordOf(text, "0 @I4@ INDI")) {
    if (line.starts_with("1 NAME ")) rebuilt = line.substr(7);
    if (line.starts_with("2 CONC ")) {
      EXPECT_NE(line[7], ' ') << line;
      rebuilt += line.substr(7);
    }
    if (line.starts_with("2 GIVN")) break;
  }
  std::string expected = longName + " and @@@@@@ @@ " + longName;
  EXPECT_EQ(rebuilt, expected);
}

TEST(Gedcom, ACreatureExportedTwiceHasBothFilesAndAFailedOutputStops) {
  const support::Catalogue catalogue{
      {{"Alba", "1ALB", "", "", "a/Alba.exp"}, {"Alba", "1alb", "", "", "b/Alba.exp"}}};
  const std::string text = Gedcom(catalogue);
  const auto alba = RecordOf(text, "0 @I1@ INDI");
  EXPECT_EQ(
      std::vector<std::string>(alba.begin() + 5, alba.begin() + 8),
      (std::vector<std::string>{"1 NOTE Exported as:", "2 CONT a/Alba.exp", "2 CONT b/Alba.exp"}));
  EXPECT_EQ(RecordOf(text, "0 @I2@ INDI")[1], "1 NAME Grendel");

  std::vector<support::Creature> many;
  for (int i = 0; i < 5000; ++i)
    many.push_back({'N' + std::to_string(i), std::to_string(i), "", ""});
  const support::Catalogue big(many);
  int pieces = 0;
  EXPECT_FALSE(WriteGedcom(PopulationGraph(big.head), [&](std::string_view) {
    ++pieces;
    return false;
  }));
  EXPECT_EQ(pieces, 1) << "nothing more is written once the output has failed";
}

TEST(Dot, NodesEdgesAndQuotedLabels) {
  const support::Catalogue catalogue{{
      {"Al \"the\" \\n", "1ALB", "2BRN", "7XYZ"},
      {"Bran", "2BRN", "", ""},
  }};
  const PopulationGraph graph(catalogue.head);
  std::string text;
  ASSERT_TRUE(WriteDot(graph, AppendingTo(text)));
  EXPECT_TRUE(text.starts_with("digraph population {\n"));
  EXPECT_TRUE(text.ends_with("}\n"));
  EXPECT_NE(text.find("  c0 [label=\"Al \\\"the\\\" \\\\n\", tooltip=\"1ALB\"];"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("  c3 [label=\"(7XYZ)\""), std::string::npos) << "the unknown father";
  EXPECT_NE(text.find("  c1 -> c0 [class=\"mother\""), std::string::npos);
  EXPECT_NE(text.find("  c3 -> c0 [class=\"father\""), std::string::npos);

  std::string part;
  ASSERT_TRUE(WriteDot(graph, AppendingTo(part), {{0, 3}, 0}));
  EXPECT_EQ(part.find("  c1 "), std::string::npos) << "only the creatures asked for";
  EXPECT_EQ(part.find("c1 -> c0"), std::string::npos);
  EXPECT_NE(part.find("c3 -> c0"), std::string::npos);
  EXPECT_NE(part.find("penwidth"), std::string::npos) << "the focus stands out";
}

}  // namespace
}  // namespace quillary
