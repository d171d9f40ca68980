// The relationship in words checked against Gramps' own calculator (gramps.gen.relationship,
// driven by tests/tools/gramps-relationship.py): Gramps imports our GEDCOM file and names 50
// random related pairs of the real exports and of a bred world; we name them from the kinship
// module. Gramps words some relationships differently on purpose; GrampsWords below says how,
// and the README's "Kinship" names the differences.
#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "ExpFileWriter.h"
#include "catalogue/CatalogueLoad.h"
#include "family/GedcomWriter.h"
#include "family/PopulationGraph.h"
#include "kinship/Kinship.h"
#include "kinship/Pedigree.h"
#include "kinship/Relationship.h"
#include "support/FileText.h"
#include "support/RealClients.h"
#include "support/TempDir.h"
#include "testing/RecordingWindow.h"

namespace quillary {
namespace {

namespace fs = std::filesystem;
using kinship::RelationshipLine;
using Sex = PopulationGraph::Sex;

std::string LevelName(int n) {
  static constexpr const char* kNames[] = {"",      "first",    "second",  "third",  "fourth",
                                           "fifth", "sixth",    "seventh", "eighth", "ninth",
                                           "tenth", "eleventh", "twelfth"};
  return n >= 0 && n <= 12 ? kNames[n] : "distant";
}
std::string Removed(int n) {
  static constexpr const char* kNames[] = {"",
                                           " once removed",
                                           " twice removed",
                                           " three times removed",
                                           " four times removed",
                                           " five times removed"};
  return n >= 0 && n <= 5 ? kNames[n] : " distantly removed";
}
// Gramps' "great " prefixes: none, "great ", then "second great ", "third great ", ...
std::string GreatPrefix(int count) {
  return count <= 0 ? "" : count == 1 ? "great " : LevelName(count) + " great ";
}
// Gramps' word for `base` at a level: 1 the base, 2 "grand" + base, then great-grand...
std::string Grand(int level, const std::string& base) {
  return level == 1 ? base : GreatPrefix(level - 2) + "grand" + base;
}

// What Gramps calls the relationship of `line` (what A is to B, A of sex `sexOfA` as our
// GEDCOM gives it): its vocabulary, where ours is a genealogist's. The differences:
// "great-grandmother" / "great grandmother", "great-great-" / "second great", "great-aunt" /
// "grandaunt", "child" / "first descendant", "aunt or uncle" / "uncle/aunt", "niece or nephew" /
// "nephew or niece"; Gramps says no "full" sibling, no "half" but for siblings, no "double".
std::string GrampsWords(const RelationshipLine& line, Sex sexOfA) {
  const int ga = line.fromB, gb = line.fromA;  // Gramps counts from its first person, B
  auto gendered = [&](const char* female, const char* male) {
    return std::string(sexOfA == Sex::kFemale ? female : male);
  };
  const bool known = sexOfA != Sex::kUnknown;
  if (ga == 0)
    return known ? Grand(gb, gendered("daughter", "son")) : LevelName(gb) + " descendant";
  if (gb == 0) return known ? Grand(ga, gendered("mother", "father")) : LevelName(ga) + " ancestor";
  if (gb == 1) {
    if (ga == 1) {
      const std::string half = line.blood == RelationshipLine::Blood::kHalf ? "half-" : "";
      return half + (known ? gendered("sister", "brother") : "sibling");
    }
    const std::string base = known ? gendered("aunt", "uncle") : "uncle/aunt";
    return ga == 2 ? base : GreatPrefix(ga - 3) + "grand" + base;
  }
  if (ga == 1) {
    auto nephew = [&](const char* base) { return Grand(gb - 1, base); };
    return known ? nephew(sexOfA == Sex::kFemale ? "niece" : "nephew")
                 : nephew("nephew") + " or " + nephew("niece");
  }
  return LevelName(std::min(ga, gb) - 1) + " cousin" + Removed(std::abs(ga - gb));
}

// A bred world: six generations of twelve, six daughters and six sons each; the first are the
// Hatchery's eggs, and each later creature has a mother of the generation before (now and then
// of the one before that) and a father of the generation before. Deterministic.
fs::path BredWorld(const support::TempDir& dir) {
  const fs::path world = dir / "bred";
  std::mt19937 random(1996);
  auto id = [](int generation, int i) {
    return std::to_string(generation) + static_cast<char>('A' + i) + "BR";
  };
  constexpr int kPerGeneration = 12;
  for (int g = 0; g < 6; ++g) {
    for (int i = 0; i < kPerGeneration; ++i) {
      std::string mother = "mum1", father = "dad1";
      if (g > 0) {
        const int motherGeneration = g >= 2 && random() % 4 == 0 ? g - 2 : g - 1;
        mother = id(motherGeneration, 2 * static_cast<int>(random() % 6));
        father = id(g - 1, 2 * static_cast<int>(random() % 6) + 1);
      }
      const std::string name =
          std::string(i % 2 ? "Son" : "Daughter") + std::to_string(g) + static_cast<char>('a' + i);
      demo::WriteExpFile(
          world / (id(g, i) + ".exp"),
          {.genomeId = id(g, i), .motherId = mother, .fatherId = father, .name = name});
    }
  }
  return world;
}

struct Comparison {
  int pairs = 0, wordForWord = 0, nearestLine = 0, otherLine = 0, partners = 0;
  std::vector<std::string> disagreements;
};

Comparison CompareWithGramps(const fs::path& dir, const support::TempDir& work) {
  support::RecordingWindow window;
  CreatureRecord* head = nullptr;
  std::string mainDirectory = dir.string();
  LoadCatalogue(mainDirectory, head, window);
  Comparison result;
  {
    const PopulationGraph graph(head);
    const kinship::Pedigree pedigree = kinship::PedigreeOf(graph);
    kinship::Kinship coefficients(pedigree);
    std::string gedcom;
    WriteGedcom(graph, AppendingTo(gedcom), {});
    support::WriteText(work / "family.ged", gedcom);

    // 50 distinct related pairs, drawn at random: unrelated ones agree trivially.
    const auto n = static_cast<std::uint32_t>(graph.creatures().size());
    std::mt19937 random(20261230);
    std::set<std::pair<std::uint32_t, std::uint32_t>> chosen;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> pairs;
    for (int attempt = 0; attempt < 100000 && pairs.size() < 50; ++attempt) {
      const std::uint32_t a = random() % n, b = random() % n;
      if (a == b || coefficients.Coefficient(a, b) == 0 || !chosen.insert({a, b}).second) continue;
      pairs.emplace_back(a, b);
    }
    EXPECT_EQ(pairs.size(), 50u);
    auto grampsId = [](std::uint32_t c) {
      char id[16];
      std::snprintf(id, sizeof id, "I%04u", c + 1);
      return std::string(id);
    };
    std::string list;
    for (const auto& [a, b] : pairs) list += grampsId(a) + " " + grampsId(b) + "\n";
    support::WriteText(work / "pairs.txt", list);
    const std::string command = "cd '" + work.str() + "' && HOME='" + work.str() +
                                "' /usr/bin/python3 '" QUILLARY_GRAMPS_RELATIONSHIP
                                "' family.ged pairs.txt >gramps.tsv 2>gramps.log";
    EXPECT_EQ(std::system(command.c_str()), 0) << support::ReadText(work / "gramps.log");
    std::istringstream answers(support::ReadText(work / "gramps.tsv"));

    for (const auto& [a, b] : pairs) {
      std::string answer;
      std::getline(answers, answer);
      std::string gramps = answer.substr(0, answer.find('\t'));
      for (const std::string direction : {" (up)", " (down)"})
        if (gramps.ends_with(direction)) gramps.resize(gramps.size() - direction.size());
      const auto lines = kinship::CommonAncestry(pedigree, a, b);
      const Sex sexOfA = graph.creatures()[a].sex;
      ++result.pairs;
      if (lines.empty()) {
        result.disagreements.push_back("no line for a related pair");
        continue;
      }
      if (kinship::RelationshipWords(lines[0], sexOfA) == gramps) ++result.wordForWord;
      if (GrampsWords(lines[0], sexOfA) == gramps) {
        ++result.nearestLine;
        continue;
      }
      bool other = false;
      for (const auto& line : lines) other = other || GrampsWords(line, sexOfA) == gramps;
      if (other) {
        ++result.otherLine;
      } else if (gramps == "husband" || gramps == "wife" || gramps == "partner" ||
                 gramps == "spouse") {
        ++result.partners;  // Gramps names a couple by the family before any blood
      } else {
        result.disagreements.push_back(kinship::LineText(graph, a, b, lines[0]) +
                                       "; Gramps: " + (gramps.empty() ? "(nothing)" : gramps));
      }
    }
  }
  FreeCatalogue(head);
  return result;
}

TEST(GrampsRelationship, NamesTheSameRelationshipsAsGrampsCalculator) {
  REQUIRE_CLIENT("gramps");
  support::TempDir dir;
  std::vector<fs::path> worlds{BredWorld(dir)};
  if (fs::is_directory(QUILLARY_REAL_EXP_DIR))
    worlds.emplace_back(QUILLARY_REAL_EXP_DIR);
  else if (std::getenv("QUILLARY_REQUIRE_REAL_EXP"))
    ADD_FAILURE() << "no real exports at " << QUILLARY_REAL_EXP_DIR;
  for (const fs::path& world : worlds) {
    SCOPED_TRACE(world.string());
    const support::TempDir work;
    const Comparison c = CompareWithGramps(world, work);
    // The figures, for whoever reads the log: how many pairs Gramps words as we do.
    std::printf(
        "%s: of %d pairs, %d worded alike, %d alike in Gramps' vocabulary, %d named by another "
        "of our lines, %d named as partners by Gramps\n",
        world.filename().string().c_str(), c.pairs, c.wordForWord, c.nearestLine, c.otherLine,
        c.partners);
    EXPECT_EQ(c.pairs, 50);
    for (const auto& d : c.disagreements) ADD_FAILURE() << d;
  }
}

}  // namespace
}  // namespace quillary
