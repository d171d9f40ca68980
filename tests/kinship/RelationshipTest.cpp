#include "kinship/Relationship.h"

#include <gtest/gtest.h>

#include <cmath>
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
  struct Case {
    const char *a, *b, *words;
  };
  for (const Case& c : {
           Case{"Mo", "Ch", "mother"},  // Mo is a mother: female
           Case{"Gf", "Ch", "grandfather"},
           Case{"Gm", "Gc", "great-grandmother"},
           Case{"Gm", "Gg", "great-great-grandmother"},
           Case{"Ch", "Mo", "child"},  // Ch's sex is not known: nobody's parent
           Case{"Si", "Gm", "granddaughter"},
           Case{"Ch", "Si", "full sibling"},
           Case{"Ch", "Ha", "half-sibling"},  // the fathers Fa and Fb are known to differ
           Case{"Ch", "Xs", "sibling"},       // by Fa; Xs's mother is not known
           Case{"Au", "Ch", "aunt"},
           Case{"Un", "Ch", "uncle"},  // Un is Ma's father: male
           Case{"Nn", "Ch", "aunt or uncle"},
           Case{"Ch", "Un", "niece or nephew"},
           Case{"Au", "Gc", "great-aunt"},
           Case{"Ha", "Gc", "half-aunt or half-uncle"},
           Case{"Ha", "Gg", "half great-aunt or half great-uncle"},
           Case{"Ch", "Co", "first cousin"},
           Case{"Ch", "Rc", "first cousin once removed"},
           Case{"Gc", "Rc", "second cousin"},
           Case{"Gg", "Rc", "second cousin once removed"},
           Case{"Ma", "Ch", "first cousin"},
           Case{"Ch", "Zz", "not related"},
           Case{"Ch", "Ch", "the same creature"},
       })
    EXPECT_EQ(w.Words(c.a, c.b), c.words) << c.a << " to " << c.b;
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

TEST(Relationship, AParentWhoIsAlsoAHalfUncle) {
  // Fa is Ki's father, and Fa's mother Gm is Ki's grandmother through Ki's mother Mo too.
  const World w({C("Gm", "", ""), C("Fa", "Gm", "X1"), C("Mo", "Gm", "X2"), C("Ki", "Mo", "Fa")});
  EXPECT_EQ(w.Words("Fa", "Ki"), "father; half-uncle");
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
