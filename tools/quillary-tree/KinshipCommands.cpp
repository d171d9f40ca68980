/*
 * Looks up creatures by what the user typed and prints kinship results as text or JSON.
 * FindCreature turns a key into an index into the graph's creatures, and PrintRelationship takes
 * two such indices. Both printing functions build a pedigree from the graph, then a Kinship from
 * it, and use the graph's indices throughout to get back to names and identifiers. They return
 * false when the output could not be written.
 */
#include "KinshipCommands.h"

#include <algorithm>
#include <numeric>
#include <vector>

#include "OutputText.h"
#include "kinship/Kinship.h"
#include "kinship/Pedigree.h"
#include "kinship/Relationship.h"
#include "text/CaseFold.h"
#include "text/Utf8.h"

namespace quillary::tree_tool {
namespace {

// The flush is part of the result, because a full disk or closed pipe may show up only when the
// buffered bytes leave.
bool Write(std::FILE* out, const std::string& text) {
  return std::fwrite(text.data(), 1, text.size(), out) == text.size() && std::fflush(out) == 0;
}

// Converts the identifier from Windows-1252 to UTF-8 before quoting it; the name is quoted as it
// is stored.
void AppendJsonCreature(std::string& out, const PopulationGraph& graph, std::uint32_t creature) {
  const auto& c = graph.creatures()[creature];
  std::string identifier;
  AppendWindows1252AsUtf8(identifier, c.identifier);
  out += "{\"identifier\":";
  AppendJsonString(out, identifier);
  out += ",\"name\":";
  AppendJsonString(out, c.name);
  out += '}';
}

}  // namespace

// Tries identifiers first, ignoring case, then exact names, then names ignoring case. An
// identifier match returns at once, so it wins over a creature that has the key as its name. The
// result is an index, or an error text when no creature or more than one has the name.
std::variant<std::uint32_t, std::string> FindCreature(const PopulationGraph& graph,
                                                      std::string_view key) {
  const auto& creatures = graph.creatures();
  if (!key.empty())
    for (std::uint32_t i = 0; i < creatures.size(); ++i)
      if (EqualsNoCase(creatures[i].identifier, key)) return i;
  // Collects every match instead of stopping at the first, so that an ambiguous name can be
  // reported with all its bearers. Creatures that are not known() are passed over here, though the
  // identifier search above does find them.
  auto named = [&](auto equal) {
    std::vector<std::uint32_t> found;
    for (std::uint32_t i = 0; i < creatures.size(); ++i)
      if (creatures[i].known() && equal(creatures[i].name)) found.push_back(i);
    return found;
  };
  auto found = named([&](const std::string& name) { return name == key; });
  // Ignoring case is a fallback: with creatures Ann and ANN, the key "Ann" finds one, while "ann"
  // finds both and is refused as ambiguous.
  if (found.empty())
    found = named([&](const std::string& name) { return EqualsNoCase(name, key); });
  if (found.size() == 1) return found.front();
  std::string error;
  AppendTextLabel(error, key);
  if (found.empty()) return "no creature has the identifier or the name '" + error + "'";
  error = std::to_string(found.size()) + " creatures are named '" + error + "':";
  for (const std::uint32_t i : found) {
    error += i == found.front() ? " " : ", ";
    AppendTextLabel(error, kinship::CreatureText(graph, i));
  }
  return error + "; give an identifier";
}

// Text output is the kinship, then one line for each line of descent; without any, the kinship
// stands alone, and in JSON "lines" is an empty array.
bool PrintRelationship(const PopulationGraph& graph, std::uint32_t a, std::uint32_t b, bool json,
                       std::FILE* out) {
  const kinship::Pedigree pedigree = kinship::PedigreeOf(graph);
  kinship::Kinship coefficients(pedigree);
  const auto relationship = kinship::Relate(pedigree, coefficients, a, b);
  std::string text;
  if (!json) {
    text.append("kinship ").append(kinship::DecimalText(relationship.kinship)).append("\n");
    for (const auto& line : relationship.lines) {
      AppendTextLabel(text, kinship::LineText(graph, a, b, line));
      text += '\n';
    }
    return Write(out, text);
  }
  text = "{\"a\":";
  AppendJsonCreature(text, graph, a);
  text += ",\"b\":";
  AppendJsonCreature(text, graph, b);
  text.append(",\"kinship\":").append(kinship::DecimalText(relationship.kinship));
  text.append(",\"lines\":[");
  for (std::size_t i = 0; i < relationship.lines.size(); ++i) {
    const auto& line = relationship.lines[i];
    if (i) text += ',';
    text += "\n{\"relationship\":";
    // The wording depends on the sex of `a`, so swapping the two creatures can change it.
    AppendJsonString(text, kinship::RelationshipWords(line, graph.creatures()[a].sex));
    text += ",\"pair\":";
    AppendJsonString(text, kinship::PairWords(line));
    // The pair keeps the order of the arguments: fromA = 1 and fromB = 2 print as [1,2].
    text.append(",\"generations\":[").append(std::to_string(line.fromA)).append(",");
    text.append(std::to_string(line.fromB)).append("],\"ancestors\":[");
    for (std::size_t k = 0; k < line.ancestors.size(); ++k) {
      if (k) text += ',';
      AppendJsonCreature(text, graph, line.ancestors[k]);
    }
    text.append("],\"paths\":").append(std::to_string(line.paths)).append(",\"text\":");
    AppendJsonString(text, kinship::LineText(graph, a, b, line));
    text += '}';
  }
  text += "]}\n";
  return Write(out, text);
}

bool PrintInbreeding(const PopulationGraph& graph, bool json, std::FILE* out) {
  const kinship::Pedigree pedigree = kinship::PedigreeOf(graph);
  kinship::Kinship coefficients(pedigree);
  const auto& inbreeding = coefficients.InbreedingOfAll();
  std::vector<std::uint32_t> order;
  // Sorts indices rather than creatures, since `inbreeding` is looked up by graph index.
  for (std::uint32_t i = 0; i < graph.creatures().size(); ++i)
    if (graph.creatures()[i].known()) order.push_back(i);
  // Stable, so creatures with equal coefficients stay in graph order and the output is repeatable.
  std::stable_sort(order.begin(), order.end(),
                   [&](std::uint32_t x, std::uint32_t y) { return inbreeding[x] > inbreeding[y]; });
  std::string text = json ? "[" : "";
  bool ok = true;
  for (std::size_t i = 0; i < order.size() && ok; ++i) {
    const auto& c = graph.creatures()[order[i]];
    const std::string f = kinship::DecimalText(inbreeding[order[i]]);
    std::string identifier;
    AppendWindows1252AsUtf8(identifier, c.identifier);
    if (json) {
      // The comma depends on the position in `order`, not on `text`, which may just have been
      // written out and cleared.
      text += i ? ",\n" : "\n";
      text += "{\"F\":" + f + ",\"identifier\":";
      AppendJsonString(text, identifier);
      text += ",\"name\":";
      AppendJsonString(text, c.name);
      text += '}';
    } else {
      text += f + '\t';
      AppendTextLabel(text, identifier);
      text += '\t';
      AppendTextLabel(text, c.name);
      text += '\n';
    }
    // Written a block at a time, so that a large population streams and a closed output stops it.
    if (text.size() >= (1 << 16)) {
      // A failed write ends the loop through `ok`, and the last Write is then skipped too.
      ok = std::fwrite(text.data(), 1, text.size(), out) == text.size();
      text.clear();
    }
  }
  // With no known creature this closes the bracket opened before the loop, giving a valid empty
  // array.
  if (json) text += "\n]\n";
  return ok && Write(out, text);
}

}  // namespace quillary::tree_tool
