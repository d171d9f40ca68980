#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "family/PopulationGraph.h"
#include "kinship/Kinship.h"
#include "kinship/Pedigree.h"

namespace quillary::kinship {

using Sex = PopulationGraph::Sex;

// One way in which two creatures a and b descend from common ancestors: the nearest common
// ancestors along it (one, or a couple), and how many generations lie between each creature and
// them. A line runs from a up to the ancestors and down to b, meeting nobody twice and passing
// no other common ancestor on the way (a nearer one would end the line there). A common ancestor
// here is one that each creature reaches without passing through the other: when a is b's
// mother, her own parents end none of her lines, since b has them only through her.
struct RelationshipLine {
  enum class Blood {
    kWhole,   // a couple is the common ancestors, or one creature descends from the other
    kHalf,    // one ancestor is shared and the other parents below it are known to differ
    kUnsure,  // one ancestor is shared and the other parent below it is unknown on one side
  };
  std::vector<std::uint32_t> ancestors;  // a couple: the mother first
  int fromA = 0, fromB = 0;              // generations up from a and from b
  std::uint64_t paths = 1;               // lines of descent with these ancestors and generations
  Blood blood = Blood::kWhole;
  bool isDouble = false;  // another couple gives a line of the same generations
  // When b descends from a (fromA 0): whether a is the mother at the top of the line.
  Sex asParent = Sex::kUnknown;
};

// Every line between a and b, nearest first (the fewest generations in all, then the most
// even); none for creatures that are not related. The same creature gives one line of 0 and 0.
std::vector<RelationshipLine> CommonAncestry(const Pedigree& pedigree, std::uint32_t a,
                                             std::uint32_t b);

// What a is to b along `line`, as a genealogist names it ("mother", "great-grandson", "full
// sister", "half-brother", "aunt", "first cousin once removed", "double first cousin"), by
// a's sex where the words have one.
std::string RelationshipWords(const RelationshipLine& line, Sex sexOfA);
// The pair's relation without sexes ("parent and child", "full siblings", "first cousins").
std::string PairWords(const RelationshipLine& line);

// A creature as the relationship texts name it: its name (or "<Unknown>") and its identifier
// in parentheses.
std::string CreatureText(const PopulationGraph& graph, std::uint32_t creature);
// One line as a sentence: "Ann (1ANN) is Ben (2BEN)'s first cousin, through Cat (3CAT) and
// Dan (4DAN), 2 generations above each".
std::string LineText(const PopulationGraph& graph, std::uint32_t a, std::uint32_t b,
                     const RelationshipLine& line);

// The shortest decimal that reads back as `value`, in fixed notation: exact for every power of
// two that a kinship holds ("0.25", "0.00000095367431640625").
std::string DecimalText(double value);

// The kinship of two creatures and every line between them.
struct Relationship {
  double kinship = 0.0;
  std::vector<RelationshipLine> lines;
};
Relationship Relate(const Pedigree& pedigree, Kinship& kinship, std::uint32_t a, std::uint32_t b);

}  // namespace quillary::kinship
