#include "kinship/Relationship.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <string>
#include <vector>

#include "family/PopulationGraph.h"
#include "testing/Catalogue.h"

namespace quillary::kinship {
namespace {

// A small world of named creatures (each name its identifier too), the family graph of it and
// the words for pairs of it.
struct World {
  explicit World(const std::vector<support::Creature>& creatures)
      : catalogue(creatures), graph(catalogue.head), pedigree(PedigreeOf(graph)) {}
  std::uint32_t operator[](const std::string& identifier) const {
    for (std::uint32_t i = 0; i < graph.creatures().size(); ++i)
      if (graph.creatures()[i].identifier == identifier) return i;
    ADD_FAILURE() << "no " << identifier;
    return 0;
  }
  // The words of every line from a to b, nearest first, joined by "; ".
  std::string Words(const std::string& a, const std::string& b) const {
    std::string text;
    for (const auto& line : CommonAncestry(pedigree, (*this)[a], (*this)[b])) {
      if (!text.empty()) text += "; ";
      text += RelationshipWords(line, graph.creatures()[(*this)[a]].sex);
    }
    return text.empty() ? "not related" : text;
  }
  // What a is to b, for each case of a table.
  struct Case {
    const char *a, *b, *words;
  };
  void ExpectWords(std::initializer_list<Case> cases) const {
    for (const Case& c : cases) EXPECT_EQ(Words(c.a, c.b), c.words) << c.a << " to " << c.b;
  }
  support::Catalogue catalogue;
  PopulationGraph graph;
  Pedigree pedigree;
};

support::Creature C(const std::string& id, const std::string& mother, const std::string& father) {
  return {id, id, mother, father};
}

TEST(Relationship, NamedAsAGenealogistNamesThem) {
  // Four generations: Gm and Gf the grandparents; their children Mo (a mother), Un, Au, Nn; Fa
  // and Fb fathers from outside; the grandchildren Ch, Si (full siblings), Ha (their half
  // sibling by Mo), Co (a cousin), and below them Gc and Gg.
  const World w({C("Gm", "", ""), C("Gf", "", ""), C("Mo", "Gm", "Gf"), C("Un", "Gm", "Gf"),
                 C("Au", "Gm", "Gf"), C("Fa", "", ""), C("Fb", "", ""), C("Ch", "Mo", "Fa"),
                 C("Si", "Mo", "Fa"), C("Ha", "Mo", "Fb"), C("Co", "Au", "Un2"),
                 C("Gc", "Si", "Ha2"), C("Gg", "Gc", ""), C("Rc", "Co", ""), C("Ma", "", "Un"),
                 C("Xs", "", "Fa"), C("Zz", "", ""), C("Nn", "Gm", "Gf")});
  w.ExpectWords({
      {"Mo", "Ch", "mother"},  // Mo is a mother: female
      {"Gf", "Ch", "grandfather"},
      {"Gm", "Gc", "great-grandmother"},
      {"Gm", "Gg", "great-great-grandmother"},
      {"Ch", "Mo", "child"},  // Ch's sex is not known: nobody's parent
      {"Si", "Gm", "granddaughter"},
      {"Ch", "Si", "full sibling"},
      {"Ch", "Ha", "half-sibling"},  // the fathers Fa and Fb are known to differ
      {"Ch", "Xs", "sibling"},       // by Fa; Xs's mother is not known
      {"Au", "Ch", "aunt"},
      {"Un", "Ch", "uncle"},  // Un is Ma's father: male
      {"Nn", "Ch", "aunt or uncle"},
      {"Ch", "Un", "niece or nephew"},
      {"Au", "Gc", "great-aunt"},
      {"Ha", "Gc", "half-aunt or half-uncle"},
      {"Ha", "Gg", "half great-aunt or half great-uncle"},
      {"Ch", "Co", "first cousin"},
      {"Ch", "Rc", "first cousin once removed"},
      {"Gc", "Rc", "second cousin"},
      {"Gg", "Rc", "second cousin once removed"},
      {"Ma", "Ch", "first cousin"},
      {"Ch", "Zz", "not related"},
      {"Ch", "Ch", "the same creature"},
  });
}

TEST(Relationship, DoubleCousinsAndSeveralLinesNearestFirst) {
  const World w({C("M1", "", ""), C("F1", "", ""), C("M2", "", ""), C("F2", "", ""),
                 C("S1", "M1", "F1"), C("S2", "M1", "F1"), C("B1", "M2", "F2"), C("B2", "M2", "F2"),
                 C("C1", "S1", "B1"), C("C2", "S2", "B2"),
                 // Half-siblings by their mother whose fathers are brothers.
                 C("Mu", "", ""), C("P1", "M1", "F1"), C("P2", "M1", "F1"), C("H1", "Mu", "P1"),
                 C("H2", "Mu", "P2")});
  EXPECT_EQ(w.Words("C1", "C2"), "double first cousin; double first cousin");
  EXPECT_EQ(w.Words("H1", "H2"), "half-sibling; first cousin");
  const auto lines = CommonAncestry(w.pedigree, w["H1"], w["H2"]);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[1].ancestors, (std::vector<std::uint32_t>{w["M1"], w["F1"]}));
  EXPECT_EQ(PairWords(lines[0]), "half-siblings");
  EXPECT_EQ(LineText(w.graph, w["H1"], w["H2"], lines[1]),
            "H1 (H1) is H2 (H2)'s first cousin, through M1 (M1) and F1 (F1), 2 generations "
            "above each");
}

TEST(Relationship, AParentAlsoRelatedAnotherWayKeepsBothLines) {
  const World w({// Fa is Ki's father, and Fa's mother Gm is Ki's grandmother through Ki's
                 // mother Mo too.
                 C("Gm", "", ""), C("Fa", "Gm", "X1"), C("Mo", "Gm", "X2"), C("Ki", "Mo", "Fa"),
                 // An is Em's mother and a half first cousin of Em's father Fe, through Gh,
                 // whom Em also has through An; that ancestor ends none of An's lines.
                 C("Gh", "", ""), C("Qh", "Gh", "Y1"), C("Ph", "Gh", "Y2"), C("An", "Qh", ""),
                 C("Fe", "Ph", ""), C("Em", "An", "Fe"),
                 // The same with a full first cousin: her grandparents are a couple.
                 C("Gf", "", ""), C("Qf", "Gf", "Z1"), C("Pf", "Gf", "Z1"), C("Ao", "Qf", ""),
                 C("Fo", "Pf", ""), C("Eo", "Ao", "Fo"),
                 // Hb's mother Mb is Hc's mother too, and a half-sister of Hc's father Fc: the
                 // line up through Mb to her mother passes a nearer common ancestor, Mb.
                 C("Gb", "", ""), C("Mb", "Gb", "W1"), C("Fc", "Gb", "W2"), C("Hb", "Mb", "W3"),
                 C("Hc", "Mb", "Fc")});
  w.ExpectWords({
      {"Fa", "Ki", "father; half-uncle"},
      {"Ki", "Fa", "child; half-niece or half-nephew"},
      {"An", "Em", "mother; half first cousin once removed"},
      {"Em", "An", "child; half first cousin once removed"},
      {"Ao", "Eo", "mother; first cousin once removed"},
      {"Qh", "Em", "grandmother; half great-aunt"},
      {"Hb", "Hc", "half-sibling"},
  });

  // The nearest line first, then the one through Gf and Z1, Ao's and Fo's grandparents.
  const auto lines = CommonAncestry(w.pedigree, w["Ao"], w["Eo"]);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].ancestors, (std::vector<std::uint32_t>{w["Ao"]}));
  EXPECT_EQ(lines[1].ancestors, (std::vector<std::uint32_t>{w["Gf"], w["Z1"]}));
  EXPECT_EQ(LineText(w.graph, w["An"], w["Em"], CommonAncestry(w.pedigree, w["An"], w["Em"])[1]),
            "An (An) is Em (Em)'s half first cousin once removed, through Gh (Gh), 2 generations "
            "above An (An) and 3 above Em (Em)");
  Kinship k(w.pedigree);
  EXPECT_EQ(k.Coefficient(w["Fa"], w["Ki"]), 0.25 + 0.0625);
}

TEST(Relationship, DecimalTextIsExactForPowersOfTwo) {
  EXPECT_EQ(DecimalText(0.25), "0.25");
  EXPECT_EQ(DecimalText(0.0), "0");
  EXPECT_EQ(DecimalText(0.5 + 0.0625), "0.5625");
  EXPECT_EQ(DecimalText(std::ldexp(1.0, -20)), "0.00000095367431640625");
  for (int e = 0; e <= 60; ++e)
    EXPECT_EQ(std::stod(DecimalText(std::ldexp(1.0, -e))), std::ldexp(1.0, -e)) << e;
}

}  // namespace
}  // namespace quillary::kinship
