// The family files of quillary-tree read by the programs they are made for: Gramps imports the
// GEDCOM (and its own export of what it read is checked against the population), Graphviz
// renders the DOT. Each skips where its program is absent, unless QUILLARY_REQUIRE_CLIENTS is
// set, as CI sets it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "DemoInstallation.h"
#include "ExpFileWriter.h"
#include "QuillaryTree.h"
#include "catalogue/CatalogueLoad.h"
#include "family/PopulationGraph.h"
#include "support/FileText.h"
#include "support/RealClients.h"
#include "support/TempDir.h"
#include "testing/RecordingWindow.h"
#include "text/Utf8.h"

namespace quillary {
namespace {

namespace fs = std::filesystem;

// quillary-tree --format FORMAT DIR, into the file `to`.
void Export(const std::string& format, const fs::path& dir, const fs::path& to) {
  const std::string d = dir.string();
  const char* argv[] = {"quillary-tree", "--format", format.c_str(), d.c_str()};
  std::FILE* out = std::fopen(to.c_str(), "wb");
  std::FILE* err = std::tmpfile();
  ASSERT_TRUE(out && err);
  EXPECT_EQ(tree_tool::RunQuillaryTree(4, argv, out, err, {}, files::HostFileSystem()), 0);
  std::fclose(out);
  std::fclose(err);
}

// A world with a loop (Ann and Ben each other's mothers), Grendel's child, an egg of the clinic,
// an unknown mother shared by two sisters, a creature its own mother, and a name longer than
// GEDCOM's names hold, with an entity, a slash and an '@' in it.
fs::path SmallWorld(const support::TempDir& dir) {
  const fs::path world = dir / "world";
  struct C {
    const char *file, *name, *id, *mother, *father;
  };
  for (const C& c :
       {C{"Ann.exp", "Ann", "1ANN", "2BEN", ""}, C{"Ben.exp", "Ben", "2BEN", "1ANN", ""},
        C{"Gwen.exp", "Gwen", "4GWN", "5UNK", "gren"},
        C{"Gwyn.exp", "Gwyn <&> \"x\" A&amp;B \\N", "8GWY", "5UNK", "gren"},
        C{"Egg.exp", "Eggy", "6EGG", "mum2", "dad2"}, C{"Sol.exp", "Sol", "7SOL", "7SOL", "4GWN"},
        C{"Long.exp", nullptr, "9LNG", "", ""}}) {
    const std::string longName = std::string(130, 'a') + " A&amp;B \xE9/@";
    demo::WriteExpFile(world / c.file, {c.id, c.mother, c.father, c.name ? c.name : longName});
  }
  return world;
}

// The population as the load and the graph give it.
struct Population {
  explicit Population(const fs::path& dir) {
    support::RecordingWindow window;
    std::string mainDirectory = dir.string();
    LoadCatalogue(mainDirectory, head, window);
    graph = std::make_unique<PopulationGraph>(head);
  }
  ~Population() { FreeCatalogue(head); }
  CreatureRecord* head = nullptr;
  std::unique_ptr<PopulationGraph> graph;
};

// Genealogy programs trim the spaces around a value, and some players' names end in one.
std::string Trimmed(const std::string& text) {
  const std::size_t first = text.find_first_not_of(' '), last = text.find_last_not_of(' ');
  return first == std::string::npos ? std::string() : text.substr(first, last - first + 1);
}

// What a GEDCOM file holds of each person and family, by their numbers (@I12@ and Gramps'
// @I0012@ alike): what must survive a round trip through a genealogy program.
struct GedcomContent {
  struct Person {
    std::string given, sex = "U";
    std::vector<std::string> exported;  // the dates of the "Exported" events, sorted
    bool operator==(const Person&) const = default;
  };
  struct Family {
    int father = 0, mother = 0;
    std::vector<int> children;  // sorted
    bool operator==(const Family&) const = default;
  };
  std::map<int, Person> people;
  std::map<int, Family> families;

  explicit GedcomContent(const std::string& text) {
    auto number = [](const std::string& line) {
      const std::size_t at = line.find('@') + 2;
      return std::stoi(line.substr(at, line.find('@', at) - at));
    };
    auto value = [](const std::string& line, std::size_t from) {
      std::string out;
      for (std::size_t i = from; i < line.size(); ++i)
        if (line[i] != '@' || (i + 1 < line.size() && line[++i] == '@')) out += line[i];
      return out;
    };
    Person* person = nullptr;
    Family* family = nullptr;
    bool inExport = false;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      if (line.starts_with("0 ")) {
        person = line.ends_with(" INDI") ? &people[number(line)] : nullptr;
        family = line.ends_with(" FAM") ? &families[number(line)] : nullptr;
      }
      if (line.starts_with("1 ")) inExport = false;
      if (person && line.starts_with("2 GIVN ")) person->given = value(line, 7);
      // A program may continue a long given name on CONC lines of its own.
      if (person && line.starts_with("3 CONC ")) person->given += value(line, 7);
      if (person && line.starts_with("1 SEX ")) person->sex = value(line, 6);
      if (person && line == "2 TYPE Exported") inExport = true;
      if (person && inExport && line.starts_with("2 DATE "))
        person->exported.push_back(value(line, 7));
      if (family && line.starts_with("1 HUSB ")) family->father = number(line);
      if (family && line.starts_with("1 WIFE ")) family->mother = number(line);
      if (family && line.starts_with("1 CHIL ")) family->children.push_back(number(line));
    }
    for (auto& [n, p] : people) p.given = Trimmed(p.given);
    for (auto& [n, p] : people) std::sort(p.exported.begin(), p.exported.end());
    for (auto& [n, f] : families) std::sort(f.children.begin(), f.children.end());
  }
};

// Gramps imports our GEDCOM into a family tree without a complaint and exports it again
// (gramps -O tree -e back.ged): names, sexes, families and dates come back as we wrote them.
void RoundTripThroughGramps(const fs::path& dir) {
  support::TempDir work;
  const fs::path ged = work / "family.ged";
  Export("gedcom", dir, ged);
  const std::string home = "cd '" + work.str() + "' && HOME='" + work.str() + "' ";
  const std::string import = home + "gramps -y -C tree -i family.ged >import.log 2>&1";
  ASSERT_EQ(std::system(import.c_str()), 0) << support::ReadText(work / "import.log");
  EXPECT_NE(support::ReadText(work / "import.log").find("No errors detected"), std::string::npos)
      << support::ReadText(work / "import.log");
  const std::string exportAgain = home + "gramps -y -O tree -e back.ged >export.log 2>&1";
  ASSERT_EQ(std::system(exportAgain.c_str()), 0) << support::ReadText(work / "export.log");

  const GedcomContent ours(support::ReadText(ged));
  const GedcomContent back(support::ReadText(work / "back.ged"));
  const Population population(dir);
  EXPECT_EQ(ours.people.size(), population.graph->creatures().size()) << "one person per creature";
  EXPECT_EQ(ours.families.size(), population.graph->families().size());
  ASSERT_EQ(back.people.size(), ours.people.size());
  for (const auto& [n, person] : ours.people) {
    const auto found = back.people.find(n);
    ASSERT_NE(found, back.people.end()) << n;
    EXPECT_EQ(found->second, person) << n << " " << person.given;
  }
  ASSERT_EQ(back.families.size(), ours.families.size());
  for (const auto& [n, family] : ours.families) EXPECT_EQ(back.families.at(n), family) << n;
  std::size_t dated = 0;
  for (const auto& [n, person] : ours.people) dated += person.exported.size();
  EXPECT_GT(dated, 0u) << "the files' dates are there to come back";
}

TEST(RealClients, GrampsRoundTripsTheRealExports) {
  REQUIRE_CLIENT("gramps");
  if (!fs::is_directory(QUILLARY_REAL_EXP_DIR)) GTEST_SKIP() << "no real exports";
  RoundTripThroughGramps(QUILLARY_REAL_EXP_DIR);
}

TEST(RealClients, GrampsRoundTripsLoopsGrendelsChildrenEggsUnknownParentsAndLongNames) {
  REQUIRE_CLIENT("gramps");
  support::TempDir dir;
  const fs::path world = SmallWorld(dir);
  RoundTripThroughGramps(world);
  const Population population(world);
  ASSERT_EQ(population.graph->creatures().size(), 9u);  // seven creatures, Grendel, 5UNK
  EXPECT_EQ(population.graph->families().size(), 4u);
}

// Ten generations of a thousand small exports, as a big player's world.
TEST(RealClients, GrampsRoundTripsATenThousandCreatureWorld) {
  REQUIRE_CLIENT("gramps");
  support::TempDir dir;
  auto creatures = demo::GenerationsWorld(1000, 10);
  // Small files, ending after the name: what the family files need of them is all there.
  for (auto& c : creatures) c.layout.size = 0, c.layout.markerOffset = 2151;
  RoundTripThroughGramps(demo::WriteDemoPrefix(dir / "prefix", creatures).mainDir);
}

// `text` as it stands in an SVG file's text: XML's five characters and '-' escaped, as Graphviz
// does.
std::string AsSvgText(const std::string& text) {
  std::string out;
  for (const char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&#39;";
        break;
      case '-':
        out += "&#45;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

std::size_t Count(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

TEST(RealClients, GraphvizRendersTheGraph) {
  REQUIRE_CLIENT("dot");
  support::TempDir dir;
  for (const fs::path& world : {SmallWorld(dir), fs::path(QUILLARY_REAL_EXP_DIR)}) {
    if (!fs::is_directory(world)) continue;
    SCOPED_TRACE(world.string());
    Export("dot", world, dir / "family.dot");
    const std::string command = "dot -Tsvg '" + (dir / "family.dot").string() + "' -o '" +
                                (dir / "family.svg").string() + "' 2>'" +
                                (dir / "dot.log").string() + "'";
    ASSERT_EQ(std::system(command.c_str()), 0) << support::ReadText(dir / "dot.log");
    EXPECT_EQ(support::ReadText(dir / "dot.log"), "") << "no warnings";
    const std::string svg = support::ReadText(dir / "family.svg");
    const Population population(world);
    const auto& creatures = population.graph->creatures();
    std::size_t mothers = 0, fathers = 0, children = 0;
    for (const auto& family : population.graph->families()) {
      mothers += family.mother != PopulationGraph::kNone;
      fathers += family.father != PopulationGraph::kNone;
      children += family.children.size();
    }
    for (std::size_t c = 0; c < creatures.size(); ++c)
      EXPECT_EQ(Count(svg, "<g id=\"c" + std::to_string(c) + "\" class=\"node\">"), 1u) << c;
    for (std::size_t f = 0; f < population.graph->families().size(); ++f)
      EXPECT_EQ(Count(svg, "<g id=\"f" + std::to_string(f) + "\" class=\"node\">"), 1u) << f;
    // The legend's own lines are one of each kind.
    EXPECT_EQ(Count(svg, "class=\"edge mother\""), mothers + 1);
    EXPECT_EQ(Count(svg, "class=\"edge father\""), fathers + 1);
    EXPECT_EQ(Count(svg, "class=\"edge child\""), children + 1);
    EXPECT_NE(svg.find("<g id=\"clust1\" class=\"cluster\">\n<title>cluster_legend</title>"),
              std::string::npos);
    // Every name as written, however it would read as one of Graphviz's escapes or entities.
    for (const auto& c : creatures) {
      if (!c.known() || c.name.empty() || c.name.size() > 100) continue;
      EXPECT_NE(svg.find(">" + AsSvgText(c.name) + "</text>"), std::string::npos) << c.name;
    }
  }
}

}  // namespace
}  // namespace quillary
