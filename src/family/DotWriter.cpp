#include "family/DotWriter.h"

#include <string>

#include "family/ExportText.h"
#include "text/Utf8.h"
#include "trees/ItemRules.h"

namespace quillary {
namespace {

// A DOT string: quotes and backslashes escaped, so that a name cannot end it or be read as an
// escape of Graphviz's own (\n, \N and the like).
void PutQuoted(std::string& out, std::string_view utf8) {
  out += '"';
  for (const char c : CleanExportText(utf8)) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  out += '"';
}

}  // namespace

bool WriteDot(const PopulationGraph& graph, const TextSink& sink, const DotOptions& options) {
  using Graph = PopulationGraph;
  const auto& creatures = graph.creatures();
  std::vector<bool> shown(creatures.size(), options.only.empty());
  for (const std::uint32_t c : options.only)
    if (c < shown.size()) shown[c] = true;

  ChunkedOutput out(sink);
  out.Put(
      "digraph population {\n"
      "  graph [rankdir=TB, charset=\"UTF-8\", nodesep=0.3, ranksep=0.5];\n"
      "  node [shape=box, style=\"rounded,filled\", fillcolor=\"#fdf6e3\", color=\"#8a6a3a\", "
      "fontname=\"DejaVu Sans\", fontsize=10];\n"
      "  edge [arrowsize=0.6];\n");
  std::string line;
  for (std::uint32_t c = 0; c < creatures.size() && out.ok(); ++c) {
    if (!shown[c]) continue;
    const auto& creature = creatures[c];
    std::string identifier;
    AppendWindows1252AsUtf8(identifier, creature.identifier);
    line = "  c" + std::to_string(c) + " [label=";
    if (!creature.known())
      PutQuoted(line, "(" + identifier + ")");
    else
      PutQuoted(line, creature.name.empty() ? kUnknownName : std::string_view(creature.name));
    line += ", tooltip=";
    PutQuoted(line, identifier);
    if (!creature.known()) line += ", style=\"rounded,dashed\", fillcolor=\"#ffffff\"";
    if (c == options.focus) line += ", penwidth=2.5, fillcolor=\"#f5d58a\"";
    line += "];\n";
    out.Put(line);
  }
  for (std::uint32_t c = 0; c < creatures.size() && out.ok(); ++c) {
    if (!shown[c]) continue;
    const auto& creature = creatures[c];
    auto edge = [&](std::uint32_t parent, std::string_view attributes) {
      if (parent == Graph::kNone || !shown[parent]) return;
      line = "  c" + std::to_string(parent) + " -> c" + std::to_string(c) + " [";
      line += attributes;
      line += "];\n";
      out.Put(line);
    };
    edge(creature.mother, "class=\"mother\", color=\"#b0305a\"");
    edge(creature.father, "class=\"father\", color=\"#2f5fa8\", style=dashed");
  }
  out.Put("}\n");
  return out.Flush();
}

}  // namespace quillary
