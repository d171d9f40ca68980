#include "kinship/Kinship.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "kinship/Pedigree.h"

namespace quillary::kinship {
namespace {

constexpr std::uint32_t kNone = Pedigree::kNone;

// A pedigree written as "child: mother father" lines over named individuals; "-" is unknown.
struct Family {
  std::map<std::string, std::uint32_t> index;
  std::vector<Pedigree::Parents> parents;
  std::uint32_t operator[](const std::string& name) {
    const auto [found, added] = index.try_emplace(name, static_cast<std::uint32_t>(parents.size()));
    if (added) parents.emplace_back();
    return found->second;
  }
  Family& Child(const std::string& child, const std::string& mother, const std::string& father) {
    const std::uint32_t c = (*this)[child];
    const std::uint32_t m = mother == "-" ? kNone : (*this)[mother];
    const std::uint32_t f = father == "-" ? kNone : (*this)[father];
    parents[c] = {m, f};
    return *this;
  }
};

// The textbook values: kinship of a pair, or F of a child.
TEST(Kinship, TextbookValues) {
  struct Case {
    const char* relation;
    std::function<void(Family&)> build;
    std::string a, b;  // kinship of a and b; with b empty, F of a
    double expected;
  };
  auto siblings = [](Family& f) { f.Child("x", "m", "d").Child("y", "m", "d"); };
  const std::vector<Case> cases = {
      {"self, not inbred", [](Family& f) { f.Child("x", "m", "d"); }, "x", "x", 0.5},
      {"parent and child", [](Family& f) { f.Child("x", "m", "d"); }, "m", "x", 0.25},
      {"full siblings", siblings, "x", "y", 0.25},
      {"half siblings", [](Family& f) { f.Child("x", "m", "d").Child("y", "m", "e"); }, "x", "y",
       0.125},
      {"grandparent", [](Family& f) { f.Child("p", "g", "h").Child("x", "p", "q"); }, "g", "x",
       0.125},
      {"aunt",
       [&](Family& f) {
         siblings(f);
         f.Child("z", "y", "o");
       },
       "x", "z", 0.125},
      {"first cousins",
       [&](Family& f) {
         siblings(f);
         f.Child("c1", "x", "o").Child("c2", "y", "p");
       },
       "c1", "c2", 1.0 / 16},
      {"double first cousins",
       [](Family& f) {
         // Two brothers married two sisters.
         f.Child("b1", "m", "d").Child("b2", "m", "d").Child("s1", "n", "e").Child("s2", "n", "e");
         f.Child("c1", "s1", "b1").Child("c2", "s2", "b2");
       },
       "c1", "c2", 1.0 / 8},
      {"first cousins once removed",
       [&](Family& f) {
         siblings(f);
         f.Child("c1", "x", "o").Child("c2", "y", "p").Child("r", "c2", "q");
       },
       "c1", "r", 1.0 / 32},
      {"offspring of full siblings",
       [&](Family& f) {
         siblings(f);
         f.Child("o", "x", "y");
       },
       "o", "", 0.25},
      {"offspring of half siblings",
       [](Family& f) { f.Child("x", "m", "d").Child("y", "m", "e").Child("o", "x", "y"); }, "o", "",
       0.125},
      {"offspring of parent and child",
       [](Family& f) { f.Child("x", "m", "d").Child("o", "m", "x"); }, "o", "", 0.25},
      {"three generations of full-sib mating",
       [](Family& f) {
         f.Child("a1", "m", "d").Child("b1", "m", "d");
         f.Child("a2", "a1", "b1").Child("b2", "a1", "b1");
         f.Child("a3", "a2", "b2").Child("b3", "a2", "b2");
         f.Child("o", "a3", "b3");
       },
       "o", "", 0.5},
  };
  for (const Case& c : cases) {
    Family family;
    c.build(family);
    const std::uint32_t a = family[c.a];
    const std::uint32_t b = c.b.empty() ? kNone : family[c.b];
    const Pedigree pedigree(family.parents);
    Kinship lazy(pedigree), whole(pedigree);
    if (c.b.empty()) {
      EXPECT_EQ(lazy.Inbreeding(a), c.expected) << c.relation;
      EXPECT_EQ(whole.InbreedingOfAll()[a], c.expected) << c.relation << ", whole population";
    } else {
      EXPECT_EQ(lazy.Coefficient(a, b), c.expected) << c.relation;
      EXPECT_EQ(lazy.Coefficient(b, a), c.expected) << c.relation << ", the other way";
    }
  }
}

// Wright's path formula, by brute force: phi(a, b) = sum over every common ancestor A and every
// pair of paths a..A and b..A that share only A of (1/2)^(n1 + n2 + 1) (1 + F(A)), with
// F(A) = phi(mother, father) in the same way.
class WrightOracle {
 public:
  explicit WrightOracle(const std::vector<Pedigree::Parents>& parents) : parents_(parents) {}

  double Inbreeding(std::uint32_t x) {
    const auto& p = parents_[x];
    return p.mother == kNone || p.father == kNone ? 0.0 : Kinship(p.mother, p.father);
  }
  double Kinship(std::uint32_t a, std::uint32_t b) {
    // Every path upward from a and from b, as lists of individuals (start first).
    std::vector<std::vector<std::uint32_t>> fromA, fromB;
    Paths({a}, fromA);
    Paths({b}, fromB);
    double sum = 0.0;
    for (const auto& pa : fromA)
      for (const auto& pb : fromB) {
        if (pa.back() != pb.back()) continue;
        bool disjoint = true;
        for (std::size_t i = 0; i + 1 < pa.size() && disjoint; ++i)
          for (std::size_t j = 0; j + 1 < pb.size() && disjoint; ++j) disjoint = pa[i] != pb[j];
        if (!disjoint) continue;
        const auto n = static_cast<int>(pa.size() + pb.size() - 2);
        sum += std::ldexp(1.0, -(n + 1)) * (1.0 + Inbreeding(pa.back()));
      }
    return sum;
  }

 private:
  void Paths(std::vector<std::uint32_t> path, std::vector<std::vector<std::uint32_t>>& out) {
    out.push_back(path);
    const auto& p = parents_[path.back()];
    for (const std::uint32_t parent : {p.mother, p.father}) {
      if (parent == kNone) continue;
      path.push_back(parent);
      Paths(path, out);
      path.pop_back();
    }
  }
  const std::vector<Pedigree::Parents>& parents_;
};

TEST(Kinship, AgreesWithWrightsPathFormulaOnRandomPedigrees) {
  std::mt19937 random(20261230);
  for (int round = 0; round < 300; ++round) {
    // Individuals in birth order, each with parents among those before it (or unknown), so
    // that there are no loops and the oracle's walks end; small, so that its paths stay few.
    const int size = 2 + static_cast<int>(random() % 11);
    std::vector<Pedigree::Parents> parents(static_cast<std::size_t>(size));
    for (int i = 1; i < size; ++i) {
      auto pick = [&]() -> std::uint32_t {
        return random() % 4 == 0 ? kNone : static_cast<std::uint32_t>(random() % i);
      };
      parents[static_cast<std::size_t>(i)] = {pick(), pick()};
    }
    const Pedigree pedigree(parents);
    ASSERT_EQ(pedigree.CutLinks(), 0u);
    Kinship kinship(pedigree);
    WrightOracle oracle(parents);
    Kinship whole(pedigree);
    const auto& all = whole.InbreedingOfAll();
    for (std::uint32_t x = 0; x < parents.size(); ++x) {
      EXPECT_DOUBLE_EQ(all[x], oracle.Inbreeding(x)) << "F, round " << round << ", " << x;
      for (std::uint32_t y = x; y < parents.size(); ++y)
        EXPECT_DOUBLE_EQ(kinship.Coefficient(x, y), oracle.Kinship(x, y))
            << "round " << round << ", " << x << " and " << y;
    }
  }
}

TEST(Kinship, LoopsEndWithTheDocumentedValues) {
  // Ann and Ben each other's mother: walking up from Ann (first in the numbering), Ben's link
  // back to Ann is dropped, so Ben is a founder and Ann his daughter.
  {
    Family f;
    f.Child("ann", "ben", "-").Child("ben", "ann", "-");
    const Pedigree pedigree(f.parents);
    EXPECT_EQ(pedigree.CutLinks(), 1u);
    EXPECT_EQ(pedigree.ParentsOf(f["ben"]).mother, kNone);
    EXPECT_EQ(pedigree.ParentsOf(f["ann"]).mother, f["ben"]);
    Kinship k(pedigree);
    EXPECT_EQ(k.Coefficient(f["ann"], f["ben"]), 0.25);
  }
  // Sol its own mother, with a known father: the link to itself is dropped.
  {
    Family f;
    f.Child("sol", "sol", "dad");
    const Pedigree pedigree(f.parents);
    EXPECT_EQ(pedigree.CutLinks(), 1u);
    Kinship k(pedigree);
    EXPECT_EQ(k.Inbreeding(f["sol"]), 0.0);
    EXPECT_EQ(k.Coefficient(f["sol"], f["dad"]), 0.25);
  }
  // A child of a two-creature loop: x's mother is p, p's mother is q, q's mother is p again.
  // From x the walk meets p, then q, whose link back to p is cut: p is q's daughter.
  {
    Family f;
    f.Child("x", "p", "q").Child("p", "q", "-").Child("q", "p", "-");
    const Pedigree pedigree(f.parents);
    EXPECT_EQ(pedigree.CutLinks(), 1u);
    Kinship k(pedigree);
    EXPECT_EQ(k.Inbreeding(f["x"]), 0.25) << "the offspring of parent and child";
    EXPECT_EQ(Kinship(pedigree).InbreedingOfAll()[f["x"]], 0.25);
  }
}

TEST(Kinship, LongLinesAndUnknownParents) {
  // A line of 100,000 mothers: no recursion deep enough to exhaust the stack, and a founder at
  // the top.
  std::vector<Pedigree::Parents> parents(100000);
  for (std::uint32_t i = 1; i < parents.size(); ++i) parents[i] = {i - 1, kNone};
  const Pedigree pedigree(parents);
  EXPECT_EQ(pedigree.MaxDepth(), 99999u);
  Kinship k(pedigree);
  EXPECT_EQ(k.Inbreeding(99999), 0.0);
  EXPECT_EQ(k.Coefficient(99999, 99998), 0.25);
  EXPECT_EQ(k.Coefficient(0, 20), std::ldexp(1.0, -21));
  // Parents out of range count as unknown.
  const Pedigree odd({{7, 9}, {0, 12}});
  EXPECT_EQ(odd.ParentsOf(0).mother, kNone);
  EXPECT_EQ(odd.ParentsOf(1).father, kNone);
}

}  // namespace
}  // namespace quillary::kinship
