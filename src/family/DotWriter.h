#pragma once

#include <cstdint>
#include <vector>

#include "family/PopulationGraph.h"
#include "family/TextSink.h"

namespace quillary {

struct DotOptions {
  // Only these creatures and the edges between them; all of them when empty.
  std::vector<std::uint32_t> only;
  // Drawn stronger than the rest; none when kNone.
  std::uint32_t focus = PopulationGraph::kNone;
};

// Writes the population as one Graphviz directed graph: a node per creature ("c" and its
// number), labelled with its name (an unknown parent with its identifier in parentheses), an
// edge from each parent to its child, mothers' edges solid and red ("mother"), fathers' dashed
// and blue ("father"). Returns false when the sink failed.
bool WriteDot(const PopulationGraph& graph, const TextSink& sink, const DotOptions& options = {});

}  // namespace quillary
