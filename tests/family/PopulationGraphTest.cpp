#include "family/PopulationGraph.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "testing/Catalogue.h"

namespace quillary {
namespace {

using Graph = PopulationGraph;

// The creature whose identifier (or, for an unnamed identifier-less one, name) is `key`.
std::uint32_t Find(const Graph& graph, const std::string& key) {
  const auto& creatures = graph.creatures();
  for (std::uint32_t i = 0; i < creatures.size(); ++i)
    if (creatures[i].identifier == key ||
        (creatures[i].identifier.empty() && creatures[i].name == key))
      return i;
  ADD_FAILURE() << "no creature " << key;
  return Graph::kNone;
}

std::string Key(const Graph& graph, std::uint32_t c) {
  if (c == Graph::kNone) return "-";
  const auto& creature = graph.creatures()[c];
  return creature.identifier.empty() ? creature.name : creature.identifier;
}

TEST(PopulationGraph, OneCreaturePerIdentifierAndParentsAsTheIdentifiersGiveThem) {
  const support::Catalogue catalogue{{
      {"Alba", "1ALB", "mum1", "dad1"},        // an egg of the clinic: no parents
      {"Alba again", "1alb", "2BRN", "3CRS"},  // the same creature, exported again
      {"Bran", "2BRN", "", ""},
      {"Cerys", "3CRS", "7XYZ", "gren"},  // an unknown mother; Grendel's child
      {"Dewi", "4DEW", "7XYZ", "gren"},   // her full sibling
      {"Nameless", "", "1ALB", "2BRN"},   // no identifier: a creature of its own
      {"Nameless", "", "1ALB", "2BRN"},   // and so is this one
  }};
  const Graph graph(catalogue.head);
  const auto& creatures = graph.creatures();
  // Alba, Bran, Cerys, Dewi, two nameless, Grendel; then the unknown 7XYZ.
  ASSERT_EQ(creatures.size(), 8u);
  const auto alba = Find(graph, "1ALB"), cerys = Find(graph, "3CRS"), dewi = Find(graph, "4DEW");
  const auto unknown = Find(graph, "7XYZ"), grendel = Find(graph, "Gren");
  EXPECT_EQ(alba, 0u);
  EXPECT_EQ(creatures[alba].name, "Alba") << "the first record names the creature";
  EXPECT_EQ(creatures[alba].records.size(), 2u);
  EXPECT_EQ(creatures[alba].mother, Graph::kNone) << "egg genomes give no parent";
  EXPECT_EQ(creatures[alba].father, Graph::kNone);
  EXPECT_FALSE(creatures[unknown].known());
  EXPECT_EQ(unknown, 7u) << "unknown parents come after the records' creatures";
  EXPECT_EQ(creatures[cerys].mother, unknown);
  EXPECT_EQ(creatures[dewi].mother, unknown);
  EXPECT_EQ(creatures[cerys].father, grendel) << "identifiers compare without regard to case";
  EXPECT_EQ(creatures[cerys].childOf, creatures[dewi].childOf) << "full siblings stay siblings";
  EXPECT_EQ(creatures[4].mother, alba);
  EXPECT_EQ(creatures[5].mother, alba);
  EXPECT_EQ(creatures[grendel].mother, Graph::kNone) << "the Grendel record names no parents";

  // Sexes as the children show them.
  EXPECT_EQ(creatures[alba].sex, Graph::Sex::kFemale);
  EXPECT_EQ(creatures[grendel].sex, Graph::Sex::kMale);
  EXPECT_EQ(creatures[unknown].sex, Graph::Sex::kFemale);
  EXPECT_EQ(creatures[Find(graph, "2BRN")].sex, Graph::Sex::kMale);
  EXPECT_EQ(creatures[cerys].sex, Graph::Sex::kUnknown);

  // One family per pair of parents, both ways linked.
  std::vector<std::string> families;
  for (const auto& f : graph.families()) {
    std::string text = Key(graph, f.father) + "+" + Key(graph, f.mother) + ":";
    for (const auto child : f.children) text += ' ' + Key(graph, child);
    families.push_back(text);
  }
  EXPECT_EQ(families,
            (std::vector<std::string>{"Gren+7XYZ: 3CRS 4DEW", "2BRN+1ALB: Nameless Nameless"}))
      << "the parents of Alba's first record count, and it has none";
  for (std::uint32_t f = 0; f < graph.families().size(); ++f) {
    for (const auto child : graph.families()[f].children) EXPECT_EQ(creatures[child].childOf, f);
    for (const auto parent : {graph.families()[f].father, graph.families()[f].mother}) {
      const auto& of = creatures[parent].parentOf;
      EXPECT_NE(std::find(of.begin(), of.end(), f), of.end());
    }
  }
  EXPECT_EQ(graph.CreatureOf(catalogue.head->pNext), alba);
  EXPECT_EQ(graph.CreatureOf(nullptr), std::nullopt);
}

TEST(PopulationGraph, LoopsAndSelfParentsStayAndTheNeighbourhoodEnds) {
  const support::Catalogue catalogue{{
      {"Ann", "1ANN", "2BEN", "3CAT"},  // Ann and Ben are each other's mothers
      {"Ben", "2BEN", "1ANN", ""},
      {"Cat", "3CAT", "3CAT", "4DAN"},  // her own mother
      {"Dan", "4DAN", "5EVE", "5EVE"},  // Eve both his mother and his father
      {"Eve", "5EVE", "", ""},
  }};
  const Graph graph(catalogue.head);
  const auto& c = graph.creatures();
  EXPECT_EQ(c[0].mother, 1u);
  EXPECT_EQ(c[1].mother, 0u);
  EXPECT_EQ(c[2].mother, 2u);
  EXPECT_EQ(c[2].sex, Graph::Sex::kUnknown) << "Cat is a mother (her own) and a father (Ann's)";
  EXPECT_EQ(c[3].mother, 4u);
  EXPECT_EQ(c[3].father, 4u);
  EXPECT_EQ(c[4].parentOf.size(), 1u) << "one family, listed once";
  EXPECT_EQ(c[4].sex, Graph::Sex::kUnknown);

  struct Case {
    std::uint32_t from;
    int up, down;
    std::vector<std::uint32_t> expected;
  };
  for (const Case& k : {
           Case{0, 0, 0, {0}},
           Case{0, 1, 0, {0, 1, 2}},
           Case{0, 2, 0, {0, 1, 2, 3}},
           Case{0, 3, 0, {0, 1, 2, 3, 4}},
           Case{0, 9, 0, {0, 1, 2, 3, 4}},  // round the loop and up, each once
           Case{4, 0, 1, {4, 3}},
           Case{4, 0, 9, {4, 3, 2, 0, 1}},
           Case{2, 1, 1, {2, 3, 0}},
       }) {
    SCOPED_TRACE(testing::Message() << k.from << " up " << k.up << " down " << k.down);
    EXPECT_EQ(graph.Neighbourhood(k.from, k.up, k.down), k.expected);
  }
}

TEST(PopulationGraph, EggGenomeIdentifiers) {
  for (const char* id : {"mum1", "MUM6", "Dad3", "dad6"})
    EXPECT_TRUE(IsEggGenomeIdentifier(id)) << id;
  for (const char* id : {"mum0", "mum7", "mum", "mum12", "dam1", "", "1mum"})
    EXPECT_FALSE(IsEggGenomeIdentifier(id)) << id;
}

}  // namespace
}  // namespace quillary
