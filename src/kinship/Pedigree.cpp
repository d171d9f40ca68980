#include "kinship/Pedigree.h"

#include <algorithm>

namespace quillary::kinship {

Pedigree::Pedigree(std::vector<Parents> parents)
    : parents_(std::move(parents)), depth_(parents_.size(), 0) {
  const auto n = static_cast<std::uint32_t>(parents_.size());
  for (Parents& p : parents_) {
    if (p.mother >= n) p.mother = kNone;
    if (p.father >= n) p.father = kNone;
  }
  // A depth-first walk up from each individual in turn, with a stack of its own so that a long
  // line of mothers cannot exhaust the program's. An individual is finished once both its
  // parents are; its depth is known then.
  enum : std::uint8_t { kUnseen, kOnPath, kFinished };
  std::vector<std::uint8_t> state(n, kUnseen);
  struct Frame {
    std::uint32_t individual;
    int next;  // 0: the mother is next, 1: the father, 2: done
  };
  std::vector<Frame> stack;
  for (std::uint32_t start = 0; start < n; ++start) {
    if (state[start] != kUnseen) continue;
    state[start] = kOnPath;
    stack.push_back({start, 0});
    while (!stack.empty()) {
      Frame& top = stack.back();
      if (top.next == 2) {
        const Parents& p = parents_[top.individual];
        std::uint32_t depth = 0;
        for (const std::uint32_t parent : {p.mother, p.father})
          if (parent != kNone) depth = std::max(depth, depth_[parent] + 1);
        depth_[top.individual] = depth;
        maxDepth_ = std::max(maxDepth_, depth);
        state[top.individual] = kFinished;
        stack.pop_back();
        continue;
      }
      std::uint32_t& link =
          top.next == 0 ? parents_[top.individual].mother : parents_[top.individual].father;
      ++top.next;
      if (link == kNone) continue;
      if (state[link] == kOnPath) {
        link = kNone;  // back onto the path: the loop ends here
        ++cutLinks_;
      } else if (state[link] == kUnseen) {
        state[link] = kOnPath;
        stack.push_back({link, 0});  // `top` is not used past this point
      }
    }
  }
}

Pedigree PedigreeOf(const PopulationGraph& graph) {
  std::vector<Pedigree::Parents> parents;
  parents.reserve(graph.creatures().size());
  for (const auto& c : graph.creatures()) parents.push_back({c.mother, c.father});
  return Pedigree(std::move(parents));
}

}  // namespace quillary::kinship
