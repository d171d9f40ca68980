#pragma once

#include <cstdint>
#include <vector>

#include "family/PopulationGraph.h"

namespace quillary::kinship {

// The parent links that kinship is reckoned over, with the loops cut: a catalogue may hold a
// creature that is its own ancestor (damaged or duplicated identifiers give them), and the
// coefficients need an order in which every parent comes before its children.
//
// Loops are cut as the views cut them: walking up from a creature, an ancestor already on the
// walk's path is not followed again, so it contributes nothing. The walk is made once for the
// whole population, from each creature in the family graph's order, the mother's line before
// the father's; a link that leads back onto the path is dropped (that parent counts as
// unknown), every other link stays. A creature that is its own parent loses that link.
class Pedigree {
 public:
  static constexpr std::uint32_t kNone = PopulationGraph::kNone;
  struct Parents {
    std::uint32_t mother = kNone, father = kNone;
  };

  // Individuals are numbered 0 .. size()-1 as `parents` holds them; a parent out of range counts
  // as unknown.
  explicit Pedigree(std::vector<Parents> parents);

  std::size_t size() const { return parents_.size(); }
  // The parents after the cut.
  const Parents& ParentsOf(std::uint32_t individual) const { return parents_[individual]; }
  // Generations above the individual's farthest founder: 0 for a founder (no parent), and each
  // individual one more than its deeper parent. Parents are always shallower than their
  // children, which gives the order the coefficients are computed in.
  std::uint32_t Depth(std::uint32_t individual) const { return depth_[individual]; }
  std::uint32_t MaxDepth() const { return maxDepth_; }
  // How many links the loops cost.
  std::size_t CutLinks() const { return cutLinks_; }

 private:
  std::vector<Parents> parents_;
  std::vector<std::uint32_t> depth_;
  std::uint32_t maxDepth_ = 0;
  std::size_t cutLinks_ = 0;
};

// The family graph's creatures as a pedigree, numbered as the graph numbers them. Founders are
// the creatures without a known parent: unknown identifiers, Grendel, and the children of the
// Hatchery's egg genomes, which name no creature.
Pedigree PedigreeOf(const PopulationGraph& graph);

}  // namespace quillary::kinship
