// libFuzzer target for the family exports: any catalogue (names, identifiers, paths of any
// bytes) must give a well-formed GEDCOM file and a DOT graph that cannot be broken out of.
//
// The input is split at zero bytes into fields, five to a record: name, path, genome, mother,
// father.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "catalogue/CreatureRecord.h"
#include "family/DotWriter.h"
#include "family/GedcomWriter.h"
#include "family/PopulationGraph.h"
#include "text/Utf8.h"

namespace {

using namespace quillary;

// Aborting makes libFuzzer report a crash and keep the input; the message names the broken rule.
void Check(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "family export: %s\n", what);
    std::abort();
  }
}

// Steps by the length DecodeUtf8 reports for each character. Refuses everything below 0x20, tab
// and newline included, and 0x7F to 0x9F; an empty string passes.
bool ValidUtf8WithoutControls(std::string_view s) {
  while (!s.empty()) {
    std::size_t length = 1;
    const auto code = DecodeUtf8(s, length);
    if (!code || *code < 0x20 || (*code >= 0x7F && *code < 0xA0)) return false;
    s.remove_prefix(length);
  }
  return true;
}

void CheckGedcom(const std::string& text, std::size_t creatures, std::size_t families) {
  // Levels are a single digit, which lets the level be read from l[0] alone further down.
  static const std::regex line(R"(^(0|[1-9]) (@[IFU][0-9]+@ )?[A-Z]+( .*)?$)");
  static const std::regex pointer(R"(^[0-9] (FAMC|FAMS|HUSB|WIFE|CHIL|SUBM) @([IFU])([0-9]+)@$)");
  std::set<std::string> defined, used;
  std::size_t start = 0;
  int level = 0;
  Check(text.ends_with("0 TRLR\n"), "no trailer");
  while (start < text.size()) {
    const std::size_t end = text.find('\n', start);
    Check(end != std::string::npos, "the last line is not ended");
    const std::string l = text.substr(start, end - start);
    start = end + 1;
    Check(l.size() <= 255, "a line longer than 255");
    Check(ValidUtf8WithoutControls(l), "a line with a control character or bad UTF-8");
    Check(std::regex_match(l, line), "a line GEDCOM cannot read");
    const int lineLevel = l[0] - '0';
    // A level may rise by one at most but fall by any amount: after 1, a 2 or a 0 passes and a 3
    // fails.
    Check(lineLevel <= level + 1, "a level skipped");
    level = lineLevel;
    std::smatch m;
    if (std::regex_match(l, m, pointer)) {
      // Both sets hold the bare identifier: "1 HUSB @I12@" adds I12 here, and "0 @I12@ INDI" adds
      // I12 to defined.
      used.insert(m[2].str() + m[3].str());
    } else if (l[0] == '0' && l.size() > 2 && l[2] == '@') {
      defined.insert(l.substr(3, l.find('@', 3) - 3));
    } else if (const std::size_t value = l.find(' ', 2); value != std::string::npos) {
      // In a value every '@' is doubled.
      for (std::size_t at = l.find('@', value); at != std::string::npos;) {
        // run is the first character after this group of '@', or npos when the group ends the
        // line. In "1 NOTE a@@b" the group starts at 8 and run is 10, so its length of 2 is even.
        const std::size_t run = l.find_first_not_of('@', at);
        Check(((run == std::string::npos ? l.size() : run) - at) % 2 == 0, "a lone '@'");
        at = run == std::string::npos ? run : l.find('@', run);
      }
    }
  }
  // Done after the whole text is read, because a pointer may come before the record it names.
  for (const auto& p : used) Check(defined.count(p) == 1, "a pointer to no record");
  // Exactly one identified record is expected beyond the creatures and families. As defined is a
  // set, a repeated identifier also makes the count fall short.
  Check(defined.size() == creatures + families + 1, "records missing");
}

void CheckDot(const std::string& text) {
  Check(text.starts_with("digraph population {\n") && text.ends_with("}\n"), "not one graph");
  // Every line is an attribute list, a node or an edge, with its strings closed.
  std::size_t start = 0;
  while (start < text.size()) {
    // The ending checked above guarantees a final newline, so end is never npos.
    const std::size_t end = text.find('\n', start);
    const std::string l = text.substr(start, end - start);
    start = end + 1;
    // Starts afresh on each line, so a string has to close on the line that opened it.
    bool quoted = false;
    for (std::size_t i = 0; i < l.size(); ++i) {
      // Inside a string a backslash takes the next character with it, so an escaped quote does not
      // close the string.
      if (quoted && l[i] == '\\') {
        ++i;
        continue;
      }
      if (l[i] == '"') quoted = !quoted;
    }
    Check(!quoted, "a string left open");
    Check(ValidUtf8WithoutControls(l), "a line with a control character or bad UTF-8");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Starting with one field, empty input yields no complete record and the list gets only what
  // AppendGrendelRecord adds.
  std::vector<std::string> fields(1);
  for (std::size_t i = 0; i < size; ++i) {
    if (data[i] == 0)
      fields.emplace_back();
    else
      fields.back() += static_cast<char>(data[i]);
  }
  CreatureRecord* head = nullptr;
  // Fields left over after the last full five are dropped: seven fields make one record. Counting
  // down while pushing to the front leaves the records in input order.
  for (std::size_t i = fields.size() / 5; i-- > 0;) {
    auto record = std::make_unique<CreatureRecord>();
    record->pszName = fields[5 * i];
    record->pszFilePath = fields[5 * i + 1];
    // Identifiers are cut to four bytes, and shorter or empty ones stay as they are; names and
    // paths keep their full length.
    record->pszGenomeId = fields[5 * i + 2].substr(0, 4);
    record->pszMotherId = fields[5 * i + 3].substr(0, 4);
    record->pszFatherId = fields[5 * i + 4].substr(0, 4);
    PushFront(head, std::move(record));
  }
  AppendGrendelRecord(head);
  {
    // The enclosing block ends the graph's life before FreeCatalogue releases the records it was
    // built from.
    const PopulationGraph graph(head);
    std::string gedcom, dot;
    WriteGedcom(graph, AppendingTo(gedcom), {});
    CheckGedcom(gedcom, graph.creatures().size(), graph.families().size());
    WriteDot(graph, AppendingTo(dot));
    CheckDot(dot);
    // The neighbourhood is taken around creature 0, which exists only in a graph that is not
    // empty.
    if (!graph.creatures().empty()) {
      const auto near = graph.Neighbourhood(0, 3, 3);
      Check(std::set<std::uint32_t>(near.begin(), near.end()).size() == near.size(),
            "a creature twice in a neighbourhood");
    }
  }
  FreeCatalogue(head);
  return 0;
}
