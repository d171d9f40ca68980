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

#include "CommandLine.h"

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
  // Instead of anything else: one line per installation of the game.
  bool listGames = false;
  // The installation whose main directory is loaded when no MAIN_DIRECTORY is given.
  std::optional<std::string> game;
};

using Option = command_line::Option<Arguments>;
using command_line::UsageError;

// Every option, in the order --help lists them.
std::span<const Option> Options();

// The command line without the program's name (read as CommandLine.h says).
std::variant<Arguments, UsageError> ParseArguments(std::span<const std::string_view> line);

inline constexpr std::string_view kProgramName = "quillary-tree";
// The line that says how to call the program; --help adds every option and the exit statuses.
std::string UsageLine();
std::string HelpText();

}  // namespace quillary::tree_tool
