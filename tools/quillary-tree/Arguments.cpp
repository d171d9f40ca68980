#include "Arguments.h"

#include <algorithm>
#include <charconv>
#include <utility>

namespace quillary::tree_tool {
namespace {

// Texts joined (not with "literal" + string, which GCC 12 warns of falsely: its bug 105329).
std::string Text(std::initializer_list<std::string_view> parts) {
  std::string text;
  for (const std::string_view part : parts) text.append(part);
  return text;
}

std::string Quoted(std::string_view text) { return Text({"'", text, "'"}); }

using Values = std::span<const std::string_view>;
using Apply = std::function<std::optional<std::string>(Arguments&, Values)>;

Apply SetTrue(bool Arguments::*field) {
  return [field](Arguments& args, Values) -> std::optional<std::string> {
    args.*field = true;
    return std::nullopt;
  };
}

// An option whose one value names one of `choices`; --help lists them as "a|b|c".
template <typename T>
Option OneOf(std::string_view name, T Arguments::*field,
             std::vector<std::pair<std::string_view, T>> choices, std::string_view help) {
  std::string names;
  for (const auto& [choice, value] : choices) names.append(names.empty() ? "" : "|").append(choice);
  Apply apply = [field, choices, names](Arguments& args,
                                        Values values) -> std::optional<std::string> {
    for (const auto& [choice, value] : choices) {
      if (values[0] == choice) {
        args.*field = value;
        return std::nullopt;
      }
    }
    return Text({Quoted(values[0]), " is not one of ", names});
  };
  return {name, {names}, help, std::move(apply)};
}

Apply Levels(std::size_t Arguments::*field) {
  return [field](Arguments& args, Values values) -> std::optional<std::string> {
    const std::string_view v = values[0];
    std::size_t levels = 0;
    const auto [end, error] = std::from_chars(v.data(), v.data() + v.size(), levels);
    if (v.empty() || error != std::errc() || end != v.data() + v.size())
      return Text({Quoted(v), " is not a number of levels"});
    args.*field = levels;
    return std::nullopt;
  };
}

// The options, one entry each. An option needs a field in Arguments, an entry here and the
// code that acts on its field.
const std::vector<Option>& Table() {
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
      {"--depth", {"N"}, "only N levels below the top-level creatures", Levels(&Arguments::depth)},
      {"--relationship",
       {"A", "B"},
       "how A and B are related (each a genome identifier or a name only one creature has): "
       "their kinship, then each line of descent between them",
       [](Arguments& args, Values values) -> std::optional<std::string> {
         args.relationship.emplace(values[0], values[1]);
         return std::nullopt;
       }},
      {"--inbreeding",
       {},
       "every creature's inbreeding coefficient, highest first",
       SetTrue(&Arguments::inbreeding)},
      {"--help", {}, "print this help and exit", SetTrue(&Arguments::help), true},
      {"--version", {}, "print the version and exit", SetTrue(&Arguments::version), true},
  };
  return options;
}

}  // namespace

std::span<const Option> Options() { return Table(); }

std::variant<Arguments, UsageError> ParseArguments(std::span<const std::string_view> line) {
  Arguments args;
  bool optionsEnded = false;
  for (std::size_t i = 0; i < line.size(); ++i) {
    const std::string_view arg = line[i];
    if (!optionsEnded && arg == "--") {
      optionsEnded = true;
      continue;
    }
    if (optionsEnded || !arg.starts_with('-') || arg == "-") {
      if (args.mainDirectory)
        return UsageError{Text(
            {"one MAIN_DIRECTORY only, not ", Quoted(*args.mainDirectory), " and ", Quoted(arg)})};
      args.mainDirectory = std::string(arg);
      continue;
    }
    const std::size_t equals = arg.find('=');
    const std::string_view name = arg.substr(0, equals);
    const auto& options = Table();
    const auto option = std::find_if(options.begin(), options.end(),
                                     [&](const Option& o) { return o.name == name; });
    if (option == options.end()) return UsageError{Text({"unknown option ", Quoted(name)})};
    const std::size_t count = option->values.size();
    std::vector<std::string_view> values;
    if (equals != std::string_view::npos) {
      if (count != 1)
        return UsageError{Text(
            {"option ", Quoted(name), count == 0 ? " takes no value" : " takes its values apart"})};
      values.push_back(arg.substr(equals + 1));
    } else {
      if (line.size() - i - 1 < count) {
        std::string needed;
        for (const auto& v : option->values) needed.append(" ").append(v);
        return UsageError{Text({"option ", Quoted(name), " needs", needed})};
      }
      values.assign(line.begin() + static_cast<std::ptrdiff_t>(i + 1),
                    line.begin() + static_cast<std::ptrdiff_t>(i + 1 + count));
      i += count;
    }
    if (auto error = option->apply(args, values)) return UsageError{Text({name, ": ", *error})};
    if (option->final) break;
  }
  return args;
}

std::string UsageLine() {
  return Text({"usage: ", kProgramName, " [OPTION]... [MAIN_DIRECTORY]\n"});
}

std::string HelpText() {
  std::string text = UsageLine();
  text +=
      "Prints the creatures exported below MAIN_DIRECTORY (without it, the game's\n"
      "registered main directory) as a family tree: one creature a line, two spaces a\n"
      "level.\n\n"
      "Options:\n";
  std::vector<std::string> heads;
  std::size_t width = 0;
  for (const Option& option : Table()) {
    std::string head = Text({"  ", option.name});
    for (const auto& v : option.values) head.append(" ").append(v);
    width = std::max(width, head.size());
    heads.push_back(std::move(head));
  }
  // Each option's help beside it, wrapped at 80 columns.
  constexpr std::size_t kColumns = 80;
  for (std::size_t i = 0; i < heads.size(); ++i) {
    std::string row = heads[i];
    row.append(width + 2 - row.size(), ' ');
    std::string_view words = Table()[i].help;
    bool rowEmpty = true;
    while (!words.empty()) {
      const std::size_t space = words.find(' ');
      const std::string_view word = words.substr(0, space);
      words = space == std::string_view::npos ? std::string_view() : words.substr(space + 1);
      if (!rowEmpty && row.size() + 1 + word.size() >= kColumns) {
        text += row + '\n';
        row.assign(width + 2, ' ');
        rowEmpty = true;
      }
      if (!rowEmpty) row += ' ';
      row += word;
      rowEmpty = false;
    }
    text += row + '\n';
  }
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
