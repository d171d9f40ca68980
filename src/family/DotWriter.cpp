/*
 * Turns a PopulationGraph into Graphviz text, sent in pieces through one ChunkedOutput: graph
 * defaults, legend, creature nodes, then family points with their edges. WriteDot first works out
 * which creatures are shown, and both loops consult that same table, so no edge names a creature
 * that was left out. Catalogue text passes through PutQuoted, while node names and attribute
 * fragments go in raw, being built here from digits and fixed strings. A failed sink ends the
 * loops early and shows in the result.
 */
#include "family/DotWriter.h"

#include <string>

#include "family/ExportText.h"
#include "family/GedcomWriter.h"
#include "text/Utf8.h"
#include "trees/ItemRules.h"

namespace quillary {
namespace {

using Graph = PopulationGraph;

// These fragments are pasted as they stand between a node's or an edge's brackets, so each must be
// a valid attribute list without a leading or trailing comma.
constexpr std::string_view kMotherEdge = "class=\"mother\", color=\"#b0305a\", arrowhead=none";
constexpr std::string_view kFatherEdge =
    "class=\"father\", color=\"#2f5fa8\", style=dashed, arrowhead=none";
constexpr std::string_view kChildEdge = "class=\"child\", color=\"#8a6a3a\"";
constexpr std::string_view kCouplePoint =
    "shape=point, width=0.07, color=\"#8a6a3a\", fillcolor=\"#8a6a3a\"";
// A node's own style replaces the default "rounded,filled" as a whole, so "rounded" has to be
// repeated here.
constexpr std::string_view kUnknownStyle = "style=\"rounded,dashed\", fillcolor=\"#ffffff\"";
// Sets no style, so a known creature keeps the default's "filled" and this fill colour shows.
constexpr std::string_view kFocusStyle = "penwidth=2.5, fillcolor=\"#f5d58a\"";

// A DOT string that shows as written: quotes and backslashes escaped, so that a text cannot
// end it or be read as one of Graphviz's escapes (\n, \N and the like), and '&' written as
// "&amp;", since Graphviz decodes entities in labels. A line break of the text becomes
// Graphviz's own.
void PutQuoted(std::string& out, std::string_view utf8) {
  out += '"';
  while (!utf8.empty()) {
    // Lines are split off before cleaning, because CleanExportText would turn the newline itself
    // into U+FFFD. The two lines a"b and c&d come out as "a\"b\nc&amp;d".
    const std::size_t newline = utf8.find('\n');
    for (const char c : CleanExportText(utf8.substr(0, newline))) {
      // Testing single bytes is enough: in UTF-8 the bytes of a longer sequence are all 0x80 or
      // above, so none can pass for one of these characters.
      if (c == '"' || c == '\\') out += '\\';
      if (c == '&')
        out += "&amp;";
      else
        out += c;
    }
    if (newline == std::string_view::npos) break;
    out += "\\n";
    utf8.remove_prefix(newline + 1);
  }
  out += '"';
}

// An edge line `  from -> to [attributes];`.
void PutEdge(std::string& out, std::string_view from, std::string_view to,
             std::string_view attributes) {
  // Both ends are written without quotes, so they must be plain DOT identifiers such as c12 or
  // legend_child; leading spaces only indent.
  out += "  ";
  out += from;
  out += " -> ";
  out += to;
  out += " [";
  out += attributes;
  out += "];\n";
}

// The legend: what the boxes, the points and the lines mean, drawn in their own styles.
void PutLegend(ChunkedOutput& out, bool withFocus) {
  std::string legend =
      "  subgraph cluster_legend {\n"
      "    graph [label=\"Legend\", style=\"rounded,dashed\", color=\"#c0b090\", fontsize=9, "
      "fontname=\"DejaVu Sans\"];\n"
      "    node [fontsize=8, class=\"legend\"];\n"
      "    legend_mother [label=\"Mother\", tooltip=\"A mother: red, solid\"];\n"
      "    legend_father [label=\"Father\", tooltip=\"A father: blue, dashed\"];\n"
      "    legend_couple [";
  legend += kCouplePoint;
  legend +=
      ", tooltip=\"Their point: full siblings hang from it\"];\n"
      "    legend_child [label=\"Their child\", tooltip=\"A child\"];\n"
      "    legend_unknown [label=\"(5ZMH)\\nnot exported: known\\nby its genome identifier\", "
      "tooltip=\"A parent that no exported file holds\", ";
  legend += kUnknownStyle;
  legend += "];\n";
  if (withFocus) {
    legend += "    legend_focus [label=\"The chosen creature\", tooltip=\"The chosen creature\", ";
    legend += kFocusStyle;
    legend += "];\n";
  }
  PutEdge(legend, "  legend_mother", "legend_couple", kMotherEdge);
  PutEdge(legend, "  legend_father", "legend_couple", kFatherEdge);
  PutEdge(legend, "  legend_couple", "legend_child", kChildEdge);
  legend += "  }\n";
  out.Put(legend);
}

// "c12": a node's name and id; "f3" for a family's point.
std::string NodeName(char kind, std::uint32_t index) {
  std::string name(1, kind);
  name += std::to_string(index);
  return name;
}

}  // namespace

// Has to spell the name just as NodeName('c', creature) does, since WriteDot takes its ids from
// there.
std::string CreatureNodeName(std::uint32_t creature) {
  std::string name = "c";
  name += std::to_string(creature);
  return name;
}

std::string CreatureTooltip(const PopulationGraph& graph, std::uint32_t creature,
                            std::string_view mainDirectory) {
  const auto& c = graph.creatures()[creature];
  std::string text;
  AppendWindows1252AsUtf8(text, c.identifier);
  if (text.empty()) text = "No genome identifier";
  bool anyFile = false;
  for (const CreatureRecord* r : c.records) {
    if (r->pszFilePath.empty()) continue;  // the Grendel record
    text += '\n';
    text += ExportFileName(r->pszFilePath, mainDirectory);
    anyFile = true;
  }
  // Grendel's record makes him known yet has no path, so he gets the first wording; an unknown
  // parent has no records, skips the loop and gets the second.
  if (!anyFile) text += c.known() ? "\nNo exported file" : "\nNo exported file: named as a parent";
  return text;
}

bool WriteDot(const PopulationGraph& graph, const TextSink& sink, const DotOptions& options) {
  const auto& creatures = graph.creatures();
  const auto& families = graph.families();
  // With `only` empty, everything starts as shown. Otherwise just the listed indices are, and
  // those past the end are ignored: with 5 creatures, {2, 9} shows creature 2 alone.
  std::vector<bool> shown(creatures.size(), options.only.empty());
  for (const std::uint32_t c : options.only)
    if (c < shown.size()) shown[c] = true;

  ChunkedOutput out(sink);
  out.Put(
      "digraph population {\n"
      "  graph [rankdir=TB, charset=\"UTF-8\", nodesep=0.3, ranksep=0.4];\n"
      "  node [shape=box, style=\"rounded,filled\", fillcolor=\"#fdf6e3\", color=\"#8a6a3a\", "
      "fontname=\"DejaVu Sans\", fontsize=10];\n"
      "  edge [arrowsize=0.6];\n");
  PutLegend(out, options.focus != Graph::kNone);
  std::string line;
  for (std::uint32_t c = 0; c < creatures.size() && out.ok(); ++c) {
    if (!shown[c]) continue;
    const auto& creature = creatures[c];
    const std::string id = NodeName('c', c);
    line = "  " + id + " [id=\"" + id + "\", label=";
    if (!creature.known()) {
      std::string identifier;
      AppendWindows1252AsUtf8(identifier, creature.identifier);
      PutQuoted(line, "(" + identifier + ")");
    } else {
      PutQuoted(line, creature.name.empty() ? kUnknownName : std::string_view(creature.name));
    }
    line += ", tooltip=";
    PutQuoted(line, options.tooltip ? options.tooltip(c)
                                    : CreatureTooltip(graph, c, options.mainDirectory));
    if (!creature.known()) {
      line += ", ";
      line += kUnknownStyle;
    }
    if (c == options.focus) {
      line += ", ";
      line += kFocusStyle;
    }
    line += "];\n";
    out.Put(line);
  }
  // A family is drawn where a parent and a child of it are both shown.
  for (std::uint32_t f = 0; f < families.size() && out.ok(); ++f) {
    const auto& family = families[f];
    // The kNone test comes first, as kNone would index far past the end of `shown`.
    const bool father = family.father != Graph::kNone && shown[family.father];
    const bool mother = family.mother != Graph::kNone && shown[family.mother];
    bool child = false;
    for (const std::uint32_t c : family.children) child = child || shown[c];
    // Graphviz would create a default box for an edge's unlisted end. With father 0 hidden and
    // mother 1 and child 2 shown, the point gets just the edges from c1 and to c2.
    if (!child || (!father && !mother)) continue;
    const std::string point = NodeName('f', f);
    line = "  " + point + " [id=\"" + point + "\", ";
    line += kCouplePoint;
    line += ", tooltip=\"\"];\n";
    if (mother) PutEdge(line, NodeName('c', family.mother), point, kMotherEdge);
    if (father) PutEdge(line, NodeName('c', family.father), point, kFatherEdge);
    for (const std::uint32_t c : family.children)
      if (shown[c]) PutEdge(line, point, NodeName('c', c), kChildEdge);
    out.Put(line);
  }
  out.Put("}\n");
  return out.Flush();
}

}  // namespace quillary
