#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <variant>

#include "family/PopulationGraph.h"

namespace quillary::tree_tool {

// The creature that `key` names: the one whose genome identifier it is (without regard to
// case), or else the only one of that name (exactly as written, or else without regard to case).
// An error text otherwise: no such creature, or the candidates with their identifiers.
std::variant<std::uint32_t, std::string> FindCreature(const PopulationGraph& graph,
                                                      std::string_view key);

// --relationship: "kinship <decimal>", then one line per line of descent between a and b,
// nearest first; as JSON, one object. False when the output failed.
bool PrintRelationship(const PopulationGraph& graph, std::uint32_t a, std::uint32_t b, bool json,
                       std::FILE* out);

// --inbreeding: "F<TAB>IDENTIFIER<TAB>NAME" for every exported creature, highest F first (equal
// ones in the catalogue's order); as JSON, an array of objects. False when the output failed.
bool PrintInbreeding(const PopulationGraph& graph, bool json, std::FILE* out);

}  // namespace quillary::tree_tool
