#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace quillary::tree_tool {

enum class View { kAncestors, kDescendants };
// What is printed: a view as text or JSON, or the whole population as a family file.
enum class Format { kText, kJson, kGedcom, kDot };

// What the command line asks for. Each option sets its own field; given twice, the last wins.
struct Arguments {
  bool help = false;
  bool version = false;
  View view = View::kAncestors;
  Format format = Format::kText;
  bool fileNames = false;
  std::size_t depth = SIZE_MAX;  // levels below the top level; all of them
  std::optional<std::string> mainDirectory;
  // Instead of a view: how two creatures are related, or every creature's inbreeding.
  std::optional<std::pair<std::string, std::string>> relationship;
  bool inbreeding = false;
};

// Why a command line was refused, for the message before the hint to try --help.
struct UsageError {
  std::string message;
};

// One option of the command line. It takes as many values as `values` names (none: a switch),
// each from the next argument, or for one value also as "--name=VALUE".
struct Option {
  std::string_view name;
  std::vector<std::string> values;  // how --help names them: "N", "ancestors|descendants"
  std::string_view help;
  // Sets the arguments from the values; an error text when a value is not one it takes.
  std::function<std::optional<std::string>(Arguments&, std::span<const std::string_view>)> apply;
  // An option that ends the parse and leaves the rest of the line unread (--help, --version).
  bool final = false;
};

// Every option, in the order --help lists them.
std::span<const Option> Options();

// The command line without the program's name. Options come in any order, before or after
// MAIN_DIRECTORY; "--" ends the options.
std::variant<Arguments, UsageError> ParseArguments(std::span<const std::string_view> line);

inline constexpr std::string_view kProgramName = "quillary-tree";
// The line that says how to call the program; --help adds every option and the exit statuses.
std::string UsageLine();
std::string HelpText();

}  // namespace quillary::tree_tool
