#include "family/PopulationGraph.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "catalogue/CatalogueLoad.h"
#include "family/ExportText.h"
#include "family/GedcomWriter.h"
#include "testing/Catalogue.h"
#include "testing/RecordingWindow.h"
#include "text/CaseFold.h"
#include "trees/ItemRules.h"
#include "trees/LineageModel.h"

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
      {"Alba later", "1alb", "2BRN", "3CRS"},  // read last: the list's first
      {"Alba", "1ALB", "mum1", "dad1"},        // the same creature, read first: an egg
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
  EXPECT_EQ(creatures[alba].name, "Alba") << "named by the record a parent link finds";
  EXPECT_EQ(creatures[alba].record, catalogue.head->pNext);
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
      << "the parents of the record a link finds count, and it has none";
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
           Case{4, 0, 9, {4, 3, 2, 1, 0}},  // Ben met as the other parent of Ann
           Case{2, 1, 1, {2, 3, 1, 0}},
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

// What the GEDCOM export says of each individual: its given name and its parents' numbers.
struct GedcomPeople {
  struct Person {
    std::string name;
    int family = -1;
  };
  struct Family {
    int father = -1, mother = -1;
  };
  std::map<int, Person> people;  // by individual number, from 1
  std::map<int, Family> families;

  explicit GedcomPeople(const std::string& text) {
    auto number = [](const std::string& line) {
      return std::stoi(line.substr(line.find('@') + 2));
    };
    auto value = [](const std::string& line) {
      std::string out;
      for (std::size_t i = 7; i < line.size(); ++i)
        if (line[i] != '@' || line[++i] == '@') out += line[i];
      return out;
    };
    std::istringstream in(text);
    Person* person = nullptr;
    Family* family = nullptr;
    for (std::string line; std::getline(in, line);) {
      if (line.starts_with("0 ")) {
        person = line.ends_with(" INDI") ? &people[number(line)] : nullptr;
        family = line.ends_with(" FAM") ? &families[number(line)] : nullptr;
      } else if (person && line.starts_with("2 GIVN ")) {
        person->name = value(line);
      } else if (person && line.starts_with("1 FAMC ")) {
        person->family = number(line);
      } else if (family && line.starts_with("1 HUSB ")) {
        family->father = number(line);
      } else if (family && line.starts_with("1 WIFE ")) {
        family->mother = number(line);
      }
    }
  }
  int Parent(int person, bool mother) const {
    const int f = people.at(person).family;
    if (f < 0) return -1;
    return mother ? families.at(f).mother : families.at(f).father;
  }
};

// For every creature, the GEDCOM export's name and parents against the ancestor view's item of
// the record that names it: its label, and its mother and father items (the creatures of the
// records they show, or the absent parents' identifiers). Where the graph departs from the
// links on purpose, the test says so: Grendel is the father of those that name "gren", and
// nobody's child; egg genomes and empty identifiers give no parent.
void ExpectExportAsTheAncestorView(const CreatureRecord* head, const std::string& what) {
  SCOPED_TRACE(what);
  const Graph graph(head);
  std::string text;
  ASSERT_TRUE(WriteGedcom(graph, AppendingTo(text), {}));
  const GedcomPeople gedcom(text);
  std::vector<const CreatureRecord*> records;
  for (const CreatureRecord* r = head; r; r = r->pNext) records.push_back(r);
  LineageModel tree(head, LineageView::kAncestors, false);
  std::map<std::uint32_t, LineageModel::Item> topItemOf;  // by record position
  for (std::size_t row = 0; row < tree.ChildCount(LineageModel::kRoot); ++row) {
    const auto item = tree.Child(LineageModel::kRoot, row);
    topItemOf[*tree.RecordPosition(item)] = item;
  }
  auto shown = [](std::string name) { return name.empty() ? std::string(kUnknownName) : name; };
  std::uint32_t grendelCreature = Graph::kNone;
  for (std::uint32_t c = 0; c < graph.creatures().size(); ++c)
    if (graph.creatures()[c].known() && EqualsNoCase(graph.creatures()[c].identifier, "gren"))
      grendelCreature = c;

  for (std::uint32_t c = 0; c < graph.creatures().size(); ++c) {
    const auto& creature = graph.creatures()[c];
    if (!creature.known()) continue;
    const auto position = static_cast<std::uint32_t>(
        std::find(records.begin(), records.end(), creature.record) - records.begin());
    const auto item = topItemOf.at(position);
    const int person = static_cast<int>(c) + 1;
    SCOPED_TRACE(std::string(tree.Label(item)));
    EXPECT_EQ(shown(gedcom.people.at(person).name), CleanExportText(tree.Label(item)));
    const bool grendel = EqualsNoCase(creature.identifier, "gren");
    const bool noParent = creature.identifier.empty() || IsEggGenomeIdentifier(creature.identifier);
    for (const bool mother : {true, false}) {
      const std::string prefix = mother ? "Mother: " : "Father: ";
      const int exported = gedcom.Parent(person, mother);
      LineageModel::Item parentItem = LineageModel::kRoot;
      for (std::size_t row = 0; row < tree.ChildCount(item); ++row)
        if (tree.Label(tree.Child(item, row)).starts_with(prefix))
          parentItem = tree.Child(item, row);
      if (grendel) {
        EXPECT_EQ(exported, -1) << prefix << "Grendel is nobody's child";
        continue;
      }
      if (parentItem == LineageModel::kRoot) {
        // No item: the linked parent has the creature's own identifier.
        EXPECT_EQ(exported, noParent ? -1 : person) << prefix;
        continue;
      }
      const std::string label(tree.Label(parentItem).substr(prefix.size()));
      if (const auto at = tree.RecordPosition(parentItem)) {
        // The parent's record, or another of the same creature: under a child whose other
        // parent's file was read between the two, the links' walk stops at the later read one.
        // The parent's name is then the one its own item shows.
        const std::string id = records[*at]->pszGenomeId;
        if (IsEggGenomeIdentifier(id) || id.empty()) {
          EXPECT_EQ(exported, -1) << prefix << label;
          continue;
        }
        ASSERT_NE(exported, -1) << prefix << label;
        EXPECT_EQ(exported, static_cast<int>(*graph.CreatureOf(records[*at])) + 1) << prefix;
        continue;
      }
      // An absent parent, "<Unknown> [ID.gen]".
      const std::string id =
          label.substr(kUnknownName.size() + 2, label.size() - kUnknownName.size() - 7);
      if (id.empty() || IsEggGenomeIdentifier(id)) {
        EXPECT_EQ(exported, -1) << prefix << label;
      } else if (EqualsNoCase(id, "gren")) {
        EXPECT_EQ(exported, static_cast<int>(grendelCreature) + 1) << prefix << "Grendel";
      } else {
        ASSERT_NE(exported, -1) << prefix << label;
        EXPECT_TRUE(EqualsNoCase(gedcom.people.at(exported).name, label)) << prefix << label;
      }
    }
  }
}

TEST(PopulationGraph, TheExportNamesAndParentsAsTheAncestorViewOfTheRealExports) {
  if (!std::filesystem::is_directory(QUILLARY_REAL_EXP_DIR)) GTEST_SKIP() << "no real exports";
  support::RecordingWindow window;
  std::string mainDirectory = QUILLARY_REAL_EXP_DIR;
  CreatureRecord* head = nullptr;
  LoadCatalogue(mainDirectory, head, window);
  ASSERT_NE(head, nullptr);
  ExpectExportAsTheAncestorView(head, "the real exports");
  // The creature exported as C1/Alice_bep.exp and as C1unregs/unreg8.exp: Janice's mother.
  const Graph graph(head);
  std::map<std::string, std::string> names;
  for (const auto& c : graph.creatures()) names[c.identifier] = c.name;
  EXPECT_EQ(names["5HGO"], "Alice");
  EXPECT_EQ(names["6DME"], "Grens");
  FreeCatalogue(head);
}

TEST(PopulationGraph, TheExportNamesAndParentsAsTheAncestorViewOfRandomWorlds) {
  // Few identifiers, so that creatures are exported twice under other names, loops and
  // self-parents form, and eggs, "gren" and unknown parents are named.
  const std::vector<std::string> ids = {"1AAA", "1aaa", "2BBB", "3CCC", "3CCC", "4DDD",
                                        "",     "gren", "mum1", "5UNK", "6UNK", "Gren"};
  std::mt19937 random(22);
  for (int round = 0; round < 400; ++round) {
    std::vector<support::Creature> creatures;
    const int n = 1 + static_cast<int>(random() % 9);
    for (int i = 0; i < n; ++i) {
      auto pick = [&] { return ids[random() % ids.size()]; };
      // Appended, not "literal" + string: GCC 12 warns of that falsely at -O3 (bug 105329).
      std::string name = "N";
      name.append(std::to_string(random() % 5)).append(random() % 4 ? "" : "@&");
      std::string file = "/w/";
      file.append(std::to_string(i)).append(".exp");
      creatures.push_back({name, pick(), pick(), pick(), file});
    }
    const support::Catalogue catalogue(creatures);
    ExpectExportAsTheAncestorView(catalogue.head, "round " + std::to_string(round));
    if (::testing::Test::HasFailure()) break;
  }
}

}  // namespace
}  // namespace quillary
