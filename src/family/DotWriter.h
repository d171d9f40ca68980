#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "family/PopulationGraph.h"
#include "family/TextSink.h"

namespace quillary {

struct DotOptions {
  // Only these creatures and the families between them; all of them when empty.
  std::vector<std::uint32_t> only;
  // Drawn stronger than the rest; none when kNone.
  std::uint32_t focus = PopulationGraph::kNone;
  // The main directory the catalogue was read from; the tooltips name files relative to it.
  std::string mainDirectory;
  // A creature's tooltip, lines separated by '\n'; CreatureTooltip's when unset.
  std::function<std::string(std::uint32_t creature)> tooltip;
};

// Writes the population as one Graphviz directed graph: a legend (the cluster
// "cluster_legend"); a node per creature (id "c" and its number), labelled with its name (an
// unknown parent with its identifier in parentheses, dashed); and for each family a point (id
// "f" and its number) with an edge to it from each parent, the mother's solid and red
// ("mother"), the father's dashed and blue ("father"), and an edge from it to each child
// ("child"), so that full siblings hang from one point. Texts show as written: Graphviz's
// escapes and its entities are escaped. Returns false when the sink failed.
bool WriteDot(const PopulationGraph& graph, const TextSink& sink, const DotOptions& options = {});

// The name (and id) of a creature's node: "c" and its number.
std::string CreatureNodeName(std::uint32_t creature);

// What a creature's tooltip says: its genome identifier, then its exported files relative to
// `mainDirectory` (or that it has none), one a line.
std::string CreatureTooltip(const PopulationGraph& graph, std::uint32_t creature,
                            std::string_view mainDirectory);

}  // namespace quillary
