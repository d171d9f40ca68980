#include "family/GedcomWriter.h"

#include <string>

#include "family/ExportText.h"
#include "platform/files/FileSystem.h"
#include "text/Utf8.h"

namespace quillary {
namespace {

using Graph = PopulationGraph;

// GEDCOM allows 255 characters a line; values are cut well inside that, never at a space (some
// readers trim them) and never inside a UTF-8 sequence.
// Doubling every '@' may make a piece twice as long.
constexpr std::size_t kMaxValueBytes = 120;

class Gedcom {
 public:
  explicit Gedcom(ChunkedOutput& out) : out_(out) {}

  // A line `level tag value`: the value cleaned, '@' doubled, long lines continued on CONC;
  // with `multiLine` each line break of the value starts a CONT line, else it is cleaned too.
  void Line(int level, std::string_view tag, std::string_view value = {}, bool multiLine = false) {
    bool first = true;
    while (true) {
      const std::size_t newline = multiLine ? value.find('\n') : std::string_view::npos;
      const std::string text = CleanExportText(value.substr(0, newline));
      std::string_view line = text;
      std::string_view lineTag = first ? tag : "CONT";
      int lineLevel = first ? level : level + 1;
      do {
        std::string_view piece = Utf8Prefix(line, kMaxValueBytes);
        // Where it can be had, a piece neither ends on a space nor leaves one to start the next.
        for (std::string_view cut = piece; cut.size() > 1 && cut.size() < line.size();
             cut = Utf8Prefix(cut, cut.size() - 1)) {
          if (cut.back() != ' ' && line[cut.size()] != ' ') {
            piece = cut;
            break;
          }
        }
        Emit(lineLevel, lineTag, piece);
        line.remove_prefix(piece.size());
        lineTag = "CONC";
        lineLevel = level + 1;
      } while (!line.empty());
      if (newline == std::string_view::npos) break;
      value.remove_prefix(newline + 1);
      first = false;
    }
  }
  void Pointer(int level, std::string_view tag, char kind, std::uint32_t index) {
    std::string line = std::to_string(level);
    line += ' ';
    line += tag;
    line += " @";
    line += kind;
    line += std::to_string(index + 1);
    line += "@\n";
    out_.Put(line);
  }
  void Record(char kind, std::uint32_t index, std::string_view tag) {
    std::string line = "0 @";
    line += kind;
    line += std::to_string(index + 1);
    line += "@ ";
    line += tag;
    line += '\n';
    out_.Put(line);
  }

 private:
  void Emit(int level, std::string_view tag, std::string_view value) {
    std::string line = std::to_string(level);
    line += ' ';
    line += tag;
    if (!value.empty()) {
      line += ' ';
      for (const char c : value) {
        line += c;
        if (c == '@') line += '@';
      }
    }
    line += '\n';
    out_.Put(line);
  }
  ChunkedOutput& out_;
};

std::string Decoded(std::string_view windows1252) {
  std::string utf8;
  AppendWindows1252AsUtf8(utf8, windows1252);
  return utf8;
}

// The name as GEDCOM's NAME holds it: slashes mark a surname there, so a creature's own become
// U+2215; the given name keeps them.
std::string NameValue(const std::string& name) {
  std::string out;
  for (const char c : name) {
    if (c == '/')
      out += "\xE2\x88\x95";
    else
      out += c;
  }
  return out;
}

}  // namespace

bool WriteGedcom(const PopulationGraph& graph, const TextSink& sink) {
  ChunkedOutput out(sink);
  Gedcom g(out);
  const auto& creatures = graph.creatures();
  const auto& families = graph.families();

  g.Line(0, "HEAD");
  g.Line(1, "SOUR", "QUILLARY");
  g.Line(2, "VERS", "1.1");
  g.Line(2, "NAME", "Quillary");
  out.Put("1 SUBM @U1@\n");
  g.Line(1, "GEDC");
  g.Line(2, "VERS", "5.5.1");
  g.Line(2, "FORM", "LINEAGE-LINKED");
  g.Line(1, "CHAR", "UTF-8");
  out.Put("0 @U1@ SUBM\n");
  g.Line(1, "NAME", "Quillary");

  for (std::uint32_t c = 0; c < creatures.size() && out.ok(); ++c) {
    const auto& creature = creatures[c];
    g.Record('I', c, "INDI");
    if (!creature.name.empty()) {
      g.Line(1, "NAME", NameValue(creature.name));
      g.Line(2, "GIVN", creature.name);
    }
    g.Line(1, "SEX",
           creature.sex == Graph::Sex::kMale     ? "M"
           : creature.sex == Graph::Sex::kFemale ? "F"
                                                 : "U");
    if (!creature.identifier.empty()) g.Line(1, "REFN", Decoded(creature.identifier));
    if (creature.known()) {
      std::string note = creature.records.size() == 1 ? "Exported as " : "Exported as:";
      for (const CreatureRecord* r : creature.records) {
        if (creature.records.size() > 1) note += "\n";
        files::AppendFileSystemTextAsUtf8(note, r->pszFilePath);
      }
      g.Line(1, "NOTE", note, true);
    } else {
      g.Line(1, "NOTE", "Named as a parent; no exported creature has this genome identifier.");
    }
    if (creature.childOf != Graph::kNone) g.Pointer(1, "FAMC", 'F', creature.childOf);
    for (const std::uint32_t f : creature.parentOf) g.Pointer(1, "FAMS", 'F', f);
  }
  for (std::uint32_t f = 0; f < families.size() && out.ok(); ++f) {
    const auto& family = families[f];
    g.Record('F', f, "FAM");
    if (family.father != Graph::kNone) g.Pointer(1, "HUSB", 'I', family.father);
    if (family.mother != Graph::kNone) g.Pointer(1, "WIFE", 'I', family.mother);
    for (const std::uint32_t child : family.children) g.Pointer(1, "CHIL", 'I', child);
  }
  out.Put("0 TRLR\n");
  return out.Flush();
}

}  // namespace quillary
