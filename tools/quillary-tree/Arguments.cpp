/*
 * Turns the command line of the tree tool into an Arguments value and prints the matching help.
 * One table drives both: ParseArguments hands it to the shared parser, which works through each
 * entry's setter, and HelpText lists the same entries. The setters fill in fields and check single
 * values; how options combine is not checked here.
 */
#include "Arguments.h"

namespace quillary::tree_tool {
namespace {

using command_line::Count;
using command_line::OneOf;
using command_line::SetTrue;
using command_line::Values;

// The options, one entry each. An option needs a field in Arguments, an entry here and the
// code that acts on its field.
const std::vector<Option>& Table() {
  // Built on the first call and kept until the program ends, so the span that Options() returns
  // stays valid.
  static const std::vector<Option> options = {
      OneOf("--view", &Arguments::view,
            {{"ancestors", View::kAncestors}, {"descendants", View::kDescendants}},
            "each creature with its ancestors (the default) or its descendants beneath it"),
      {"--file-names", {}, "each creature's file after its name", SetTrue(&Arguments::fileNames)},
      OneOf("--format", &Arguments::format,
            {{"text", Format::kText},
             {"json", Format::kJson},
             {"gedcom", Format::kGedcom},
             {"dot", Format::kDot}},
            "the view (or --relationship, --inbreeding) as indented text (the default) or JSON, "
            "or the whole population as a "
            "GEDCOM 5.5.1 file or a Graphviz graph"),
      {"--depth",
       {"N"},
       "only N levels below the top-level creatures",
       Count(&Arguments::depth, "a number of levels")},
      {"--relationship",
       {"A", "B"},
       "how A and B are related (each a genome identifier or a name only one creature has): "
       "their kinship, then each line of descent between them",
       [](Arguments& args, Values values) -> std::optional<std::string> {
         // Both indices rest on the two value names, A and B, listed in this entry; change them
         // together.
         args.relationship.emplace(values[0], values[1]);
         return std::nullopt;
       }},
      {"--inbreeding",
       {},
       "every creature's inbreeding coefficient, highest first",
       SetTrue(&Arguments::inbreeding)},
      {"--games",
       {},
       "one line per installation of the game found: KIND<TAB>PREFIX<TAB>MAIN_DIRECTORY",
       SetTrue(&Arguments::listGames)},
      {"--game",
       {"PREFIX_OR_MAIN_DIRECTORY"},
       "the installation to load (without it, the first --games lists)",
       [](Arguments& args, Values values) -> std::optional<std::string> {
         // A setter returns an error message, or nullopt when it accepts the value. Refusing an
         // empty one here means that `game`, once set, holds some text.
         if (values[0].empty()) return std::string("--game names no installation");
         args.game = std::string(values[0]);
         return std::nullopt;
       }},
      {"--help", {}, "print this help and exit", SetTrue(&Arguments::help), true},
      {"--version", {}, "print the version and exit", SetTrue(&Arguments::version), true},
  };
  return options;
}

}  // namespace

std::span<const Option> Options() { return Table(); }

std::variant<Arguments, UsageError> ParseArguments(std::span<const std::string_view> line) {
  // The argument that belongs to no option goes to `mainDirectory`, which stays unset when there
  // is none.
  return command_line::Parse(Options(), line, &Arguments::mainDirectory, "MAIN_DIRECTORY");
}

std::string UsageLine() {
  return command_line::Text({"usage: ", kProgramName, " [OPTION]... [MAIN_DIRECTORY]\n"});
}

// The usage line and the options come from their single sources, but the exit statuses are written
// out by hand and have to follow any change in what the program returns.
std::string HelpText() {
  std::string text = UsageLine();
  text +=
      "Prints the creatures exported below MAIN_DIRECTORY (without it, the main\n"
      "directory of the game's installation) as a family tree: one creature a line,\n"
      "two spaces a level.\n\n"
      "Options:\n";
  text += command_line::OptionLines(Options());
  text +=
      "\nExit status:\n"
      "  0  printed\n"
      "  1  no exported creatures found\n"
      "  2  a usage error, no registered game, or MAIN_DIRECTORY missing or not a\n"
      "     directory\n"
      "  3  the output could not be written\n";
  return text;
}

}  // namespace quillary::tree_tool
