#include "family/GedcomWriter.h"

#include <array>
#include <string>

#include "family/ExportText.h"
#include "platform/files/FileSystem.h"
#include "text/Utf8.h"
#include "trees/ItemRules.h"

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

// "5 MAR 2021", as GEDCOM writes a day.
std::string GedcomDate(std::chrono::year_month_day day) {
  static constexpr std::array<const char*, 12> kMonths = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                                          "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
  if (!day.ok()) return {};
  return std::to_string(static_cast<unsigned>(day.day())) + " " +
         kMonths[static_cast<unsigned>(day.month()) - 1] + " " +
         std::to_string(static_cast<int>(day.year()));
}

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

bool IsGrendelRecord(const CreatureRecord& r) {
  return !r.pNext && r.pszFilePath.empty() && r.pszName == kGrendelName &&
         r.pszGenomeId == kGrendelGenomeId;
}

}  // namespace

std::string ExportFileName(std::string_view path, std::string_view mainDirectory) {
  // Windows takes '/' as a separator too.
  static constexpr char kSeparators[] = {'/', files::kSeparator, '\0'};
  std::string utf8;
  if (mainDirectory.empty()) {
    files::AppendFileSystemTextAsUtf8(utf8, path);
    return utf8;
  }
  // Beneath the main directory: its path, a separator (its own last character, maybe), more.
  const bool endsInSeparator = mainDirectory.back() == files::kSeparator;
  const std::size_t prefix = mainDirectory.size() + (endsInSeparator ? 0 : 1);
  if (path.size() > prefix && path.starts_with(mainDirectory) &&
      (endsInSeparator || path[mainDirectory.size()] == files::kSeparator)) {
    path.remove_prefix(prefix);
  } else if (const std::size_t last = path.find_last_of(kSeparators);
             last != std::string_view::npos) {
    path.remove_prefix(last + 1);
  }
  files::AppendFileSystemTextAsUtf8(utf8, path);
  return utf8;
}

GedcomOptions ExportedToday(std::string mainDirectory, files::FileSystem& files) {
  const auto now = std::chrono::floor<std::chrono::days>(std::chrono::system_clock::now());
  return {std::chrono::year_month_day(now), std::move(mainDirectory), &files};
}

bool WriteGedcom(const PopulationGraph& graph, const TextSink& sink, const GedcomOptions& options) {
  ChunkedOutput out(sink);
  Gedcom g(out);
  const auto& creatures = graph.creatures();
  const auto& families = graph.families();

  g.Line(0, "HEAD");
  g.Line(1, "SOUR", "QUILLARY");
  g.Line(2, "VERS", "1.1");
  g.Line(2, "NAME", "Quillary");
  if (const std::string today = GedcomDate(options.day); !today.empty()) g.Line(1, "DATE", today);
  out.Put("1 SUBM @U1@\n");
  g.Line(1, "GEDC");
  g.Line(2, "VERS", "5.5.1");
  g.Line(2, "FORM", "LINEAGE-LINKED");
  g.Line(1, "CHAR", "UTF-8");
  out.Put("0 @U1@ SUBM\n");
  g.Line(1, "NAME", "Quillary");

  std::chrono::sys_days lastDay{};
  std::string lastDate = GedcomDate(std::chrono::year_month_day(lastDay));
  for (std::uint32_t c = 0; c < creatures.size() && out.ok(); ++c) {
    const auto& creature = creatures[c];
    g.Record('I', c, "INDI");
    // An unknown parent is named as the ancestor view names it: "<Unknown> [5ZMH.gen]".
    const std::string name = creature.known() ? creature.name
                                              : std::string(kUnknownName) + " [" +
                                                    Decoded(creature.identifier) + ".gen]";
    // NAME and GIVN take no CONC lines: a longer name is cut there and given whole in a note.
    const std::string nameValue = NameValue(name);
    if (!name.empty()) {
      g.Line(1, "NAME", Utf8Prefix(nameValue, kMaxValueBytes));
      g.Line(2, "GIVN", Utf8Prefix(name, kMaxValueBytes));
    }
    g.Line(1, "SEX",
           creature.sex == Graph::Sex::kMale     ? "M"
           : creature.sex == Graph::Sex::kFemale ? "F"
                                                 : "U");
    if (!creature.identifier.empty()) {
      g.Line(1, "REFN", Decoded(creature.identifier));
      g.Line(2, "TYPE", "genome identifier");
    }
    std::vector<const CreatureRecord*> exported;
    for (const CreatureRecord* r : creature.records)
      if (!IsGrendelRecord(*r)) exported.push_back(r);
    for (const CreatureRecord* r : exported) {
      g.Line(1, "EVEN");
      g.Line(2, "TYPE", "Exported");
      if (!options.files) continue;
      const auto written = options.files->LastWriteTime(r->pszFilePath);
      if (!written) continue;
      // Most files of a world share a few days: each day's text is made once.
      if (const auto day = std::chrono::floor<std::chrono::days>(*written); day != lastDay) {
        lastDay = day;
        lastDate = GedcomDate(std::chrono::year_month_day(day));
      }
      g.Line(2, "DATE", lastDate);
    }
    if (!exported.empty()) {
      std::string note = exported.size() == 1 ? "Exported as " : "Exported as:";
      for (const CreatureRecord* r : exported) {
        if (exported.size() > 1) note += "\n";
        note += ExportFileName(r->pszFilePath, options.mainDirectory);
      }
      g.Line(1, "NOTE", note, true);
    } else if (creature.known()) {
      g.Line(1, "NOTE",
             "Grendel: no exported creature, but the parent that creatures name by the genome "
             "identifier \"gren\".");
    } else {
      g.Line(1, "NOTE", "Named as a parent; no exported creature has this genome identifier.");
    }
    if (nameValue.size() > kMaxValueBytes) g.Line(1, "NOTE", "Name in full: " + name);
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
