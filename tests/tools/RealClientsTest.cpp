// The family files of quillary-tree read by the programs they are made for: Gramps imports the
// GEDCOM (and its own export of what it read is checked against the population), Graphviz
// renders the DOT. Each skips where its program is absent, unless QUILLARY_REQUIRE_CLIENTS is
// set, as CI sets it.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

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
// an unknown mother shared by two sisters, and a creature its own mother.
fs::path SmallWorld(const support::TempDir& dir) {
  const fs::path world = dir / "world";
  struct C {
    const char *file, *name, *id, *mother, *father;
  };
  for (const C& c :
       {C{"Ann.exp", "Ann", "1ANN", "2BEN", ""}, C{"Ben.exp", "Ben", "2BEN", "1ANN", ""},
        C{"Gwen.exp", "Gwen", "4GWN", "5UNK", "gren"},
        C{"Gwyn.exp", "Gwyn <&> \"x\"", "8GWY", "5UNK", "gren"},
        C{"Egg.exp", "Eggy", "6EGG", "mum2", "dad2"}, C{"Sol.exp", "Sol", "7SOL", "7SOL", "4GWN"}})
    demo::WriteExpFile(world / c.file, {c.id, c.mother, c.father, c.name});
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

std::string Unescaped(std::string s) {
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] != '&') {
      out += s[i];
      continue;
    }
    const std::size_t end = s.find(';', i);
    const std::string entity = s.substr(i + 1, end - i - 1);
    out += entity == "lt"     ? "<"
           : entity == "gt"   ? ">"
           : entity == "amp"  ? "&"
           : entity == "quot" ? "\""
                              : "'";
    i = end;
  }
  return out;
}

// What Gramps' own XML says it read: people and families by their Gramps ids.
struct GrampsTree {
  struct Person {
    std::string id, gender, first, refn;
  };
  struct Family {
    std::string father, mother;  // person ids
    std::vector<std::string> children;
  };
  std::map<std::string, Person> people;  // by id
  std::map<std::string, Family> families;

  explicit GrampsTree(const std::string& xml) {
    std::map<std::string, std::string> idOfHandle;
    auto attribute = [](const std::string& tag, const std::string& name) {
      const std::size_t at = tag.find(" " + name + "=\"");
      if (at == std::string::npos) return std::string();
      const std::size_t start = at + name.size() + 3;
      return Unescaped(tag.substr(start, tag.find('"', start) - start));
    };
    auto blocks = [&](const std::string& element, auto each) {
      for (std::size_t at = xml.find("<" + element + " "); at != std::string::npos;
           at = xml.find("<" + element + " ", at + 1)) {
        const std::size_t end = xml.find("</" + element + ">", at);
        each(xml.substr(at, end - at));
      }
    };
    auto inner = [](const std::string& block, const std::string& element) {
      const std::size_t at = block.find("<" + element + ">");
      if (at == std::string::npos) return std::string();
      const std::size_t start = at + element.size() + 2;
      return Unescaped(block.substr(start, block.find("</" + element + ">", start) - start));
    };
    auto tags = [](const std::string& block, const std::string& element) {
      std::vector<std::string> found;
      for (std::size_t at = block.find("<" + element + " "); at != std::string::npos;
           at = block.find("<" + element + " ", at + 1))
        found.push_back(block.substr(at, block.find('>', at) - at));
      return found;
    };
    blocks("person", [&](const std::string& b) {
      const std::string head = b.substr(0, b.find('>'));
      Person p{attribute(head, "id"), inner(b, "gender"), inner(b, "first"), {}};
      for (const auto& t : tags(b, "attribute"))
        if (attribute(t, "type") == "REFN") p.refn = attribute(t, "value");
      idOfHandle[attribute(head, "handle")] = p.id;
      people[p.id] = p;
    });
    blocks("family", [&](const std::string& b) {
      const std::string head = b.substr(0, b.find('>'));
      Family f;
      for (const auto& t : tags(b, "father")) f.father = idOfHandle[attribute(t, "hlink")];
      for (const auto& t : tags(b, "mother")) f.mother = idOfHandle[attribute(t, "hlink")];
      for (const auto& t : tags(b, "childref"))
        f.children.push_back(idOfHandle[attribute(t, "hlink")]);
      families[attribute(head, "id")] = f;
    });
  }
};

std::string GrampsId(char kind, std::uint32_t index) {
  char id[16];
  std::snprintf(id, sizeof id, "%c%04u", kind, index + 1);
  return id;
}

void ImportIntoGramps(const fs::path& dir) {
  support::TempDir work;
  const fs::path ged = work / "family.ged";
  Export("gedcom", dir, ged);
  const std::string command = "cd '" + work.str() + "' && HOME='" + work.str() +
                              "' gramps -y -i family.ged -e family.gramps >gramps.log 2>&1 && "
                              "gzip -dc family.gramps >family.xml";
  ASSERT_EQ(std::system(command.c_str()), 0) << support::ReadText(work / "gramps.log");
  EXPECT_NE(support::ReadText(work / "gramps.log").find("No errors detected"), std::string::npos)
      << support::ReadText(work / "gramps.log");

  const Population population(dir);
  const GrampsTree tree(support::ReadText(work / "family.xml"));
  const auto& creatures = population.graph->creatures();
  ASSERT_EQ(tree.people.size(), creatures.size()) << "one person per creature";
  for (std::uint32_t c = 0; c < creatures.size(); ++c) {
    const auto found = tree.people.find(GrampsId('I', c));
    ASSERT_NE(found, tree.people.end()) << c;
    const auto& person = found->second;
    std::string id;
    AppendWindows1252AsUtf8(id, creatures[c].identifier);
    EXPECT_EQ(person.refn, id);
    // GEDCOM readers trim the spaces around a value, and some players' names end in one.
    const std::string& name = creatures[c].name;
    const std::size_t first = name.find_first_not_of(' '), last = name.find_last_not_of(' ');
    EXPECT_EQ(person.first, first == std::string::npos ? "" : name.substr(first, last - first + 1));
    const auto sex = creatures[c].sex;
    EXPECT_EQ(person.gender, sex == PopulationGraph::Sex::kMale     ? "M"
                             : sex == PopulationGraph::Sex::kFemale ? "F"
                                                                    : "U")
        << person.first;
  }
  const auto& families = population.graph->families();
  ASSERT_EQ(tree.families.size(), families.size());
  auto personId = [](std::uint32_t c) {
    return c == PopulationGraph::kNone ? std::string() : GrampsId('I', c);
  };
  for (std::uint32_t f = 0; f < families.size(); ++f) {
    const auto& read = tree.families.at(GrampsId('F', f));
    EXPECT_EQ(read.father, personId(families[f].father)) << f;
    EXPECT_EQ(read.mother, personId(families[f].mother)) << f;
    std::vector<std::string> children;
    for (const auto child : families[f].children) children.push_back(personId(child));
    EXPECT_EQ(read.children, children) << f;
  }
}

TEST(RealClients, GrampsImportsTheRealExports) {
  REQUIRE_CLIENT("gramps");
  if (!fs::is_directory(QUILLARY_REAL_EXP_DIR)) GTEST_SKIP() << "no real exports";
  ImportIntoGramps(QUILLARY_REAL_EXP_DIR);
}

TEST(RealClients, GrampsImportsLoopsGrendelsChildrenEggsAndUnknownParents) {
  REQUIRE_CLIENT("gramps");
  support::TempDir dir;
  const fs::path world = SmallWorld(dir);
  ImportIntoGramps(world);
  // The small world as Gramps should hold it, spelled out.
  const Population population(world);
  const auto& c = population.graph->creatures();
  ASSERT_EQ(c.size(), 8u);  // six creatures, Grendel, the unknown mother
  EXPECT_EQ(population.graph->families().size(), 4u);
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
    std::size_t nodes = 0, mothers = 0, fathers = 0;
    for (std::size_t at = 0; (at = svg.find("class=\"node", at)) != std::string::npos; ++at)
      ++nodes;
    for (std::size_t at = 0; (at = svg.find("class=\"edge mother\"", at)) != std::string::npos;
         ++at)
      ++mothers;
    for (std::size_t at = 0; (at = svg.find("class=\"edge father\"", at)) != std::string::npos;
         ++at)
      ++fathers;
    std::size_t expectedMothers = 0, expectedFathers = 0;
    for (const auto& creature : population.graph->creatures()) {
      expectedMothers += creature.mother != PopulationGraph::kNone;
      expectedFathers += creature.father != PopulationGraph::kNone;
    }
    EXPECT_EQ(nodes, population.graph->creatures().size());
    EXPECT_EQ(mothers, expectedMothers);
    EXPECT_EQ(fathers, expectedFathers);
  }
}

}  // namespace
}  // namespace quillary
