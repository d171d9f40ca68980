#pragma once

#include <algorithm>
#include <charconv>
#include <cstddef>
#include <functional>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

// The command lines of the programs in tools/, read the way command-line users expect: options
// in any order, before or after the operand; the last of an option given twice wins; a value
// as the next argument or after "=" ("--format=json"); "--" ends the options, so that an
// operand may start with "-"; anything else that starts with "-" is an unknown option, never
// taken for the operand.
namespace quillary::command_line {

// Texts joined (not with "literal" + string, which GCC 12 warns of falsely: its bug 105329).
std::string Text(std::initializer_list<std::string_view> parts);
std::string Quoted(std::string_view text);

using Values = std::span<const std::string_view>;

// One option of a command line that fills an `Args`. It takes as many values as `values` names
// (none: a switch), each from the next argument, or for one value also after "=".
template <typename Args>
struct Option {
  std::string_view name;
  std::vector<std::string> values;  // how --help names them: "N", "ancestors|descendants"
  std::string_view help;
  // Sets the arguments from the values; an error text when a value is not one it takes.
  std::function<std::optional<std::string>(Args&, Values)> apply;
  // An option that ends the parse and leaves the rest of the line unread (--help, --version).
  bool final = false;
};

// Why a command line was refused, for the message before the hint to try --help.
struct UsageError {
  std::string message;
};

// A switch that sets `field`.
template <typename Args>
auto SetTrue(bool Args::*field) {
  return [field](Args& args, Values) -> std::optional<std::string> {
    args.*field = true;
    return std::nullopt;
  };
}

// An option whose one value names one of `choices`; --help lists them as "a|b|c".
template <typename Args, typename T>
Option<Args> OneOf(std::string_view name, T Args::*field,
                   std::vector<std::pair<std::string_view, T>> choices, std::string_view help) {
  std::string names;
  for (const auto& [choice, value] : choices) names.append(names.empty() ? "" : "|").append(choice);
  auto apply = [field, choices, names](Args& args, Values values) -> std::optional<std::string> {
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

// The whole of `text` as a count of at least `least`, or nothing.
std::optional<std::size_t> ReadCount(std::string_view text, std::size_t least);

// An option whose one value is a count of at least `least`, `what` naming it in the error.
template <typename Args>
auto Count(std::size_t Args::*field, std::string_view what, std::size_t least = 0) {
  return [field, what, least](Args& args, Values values) -> std::optional<std::string> {
    const auto count = ReadCount(values[0], least);
    if (!count) return Text({Quoted(values[0]), " is not ", what});
    args.*field = *count;
    return std::nullopt;
  };
}

// The option named `name`'s value count, and where it takes them: the values of one argument
// `line[at]` are the next ones, or the text after "=".
std::variant<std::vector<std::string_view>, UsageError> TakeValues(
    std::span<const std::string_view> line, std::size_t& at, std::string_view name,
    std::span<const std::string> valueNames);

// `line` (without the program's name) read into an `Args`; the one operand, named
// `operandName` in errors, into `operand`.
template <typename Args>
std::variant<Args, UsageError> Parse(std::span<const Option<Args>> options,
                                     std::span<const std::string_view> line,
                                     std::optional<std::string> Args::*operand,
                                     std::string_view operandName) {
  Args args;
  bool optionsEnded = false;
  for (std::size_t i = 0; i < line.size(); ++i) {
    const std::string_view arg = line[i];
    if (!optionsEnded && arg == "--") {
      optionsEnded = true;
      continue;
    }
    if (optionsEnded || !arg.starts_with('-') || arg == "-") {
      if (args.*operand)
        return UsageError{Text(
            {"one ", operandName, " only, not ", Quoted(*(args.*operand)), " and ", Quoted(arg)})};
      args.*operand = std::string(arg);
      continue;
    }
    const std::string_view name = arg.substr(0, arg.find('='));
    const auto option = std::find_if(options.begin(), options.end(),
                                     [&](const Option<Args>& o) { return o.name == name; });
    if (option == options.end()) return UsageError{Text({"unknown option ", Quoted(name)})};
    auto values = TakeValues(line, i, name, option->values);
    if (auto* error = std::get_if<UsageError>(&values)) return std::move(*error);
    if (auto error = option->apply(args, std::get<std::vector<std::string_view>>(values)))
      return UsageError{Text({name, ": ", *error})};
    if (option->final) break;
  }
  return args;
}

// The lines of --help that list `options`, each with its help beside it, wrapped at 80
// columns.
std::string OptionLines(const std::vector<std::pair<std::string, std::string_view>>& rows);
template <typename Args>
std::string OptionLines(std::span<const Option<Args>> options) {
  std::vector<std::pair<std::string, std::string_view>> rows;
  for (const auto& option : options) {
    std::string head(option.name);
    for (const auto& v : option.values) head.append(" ").append(v);
    rows.emplace_back(std::move(head), option.help);
  }
  return OptionLines(rows);
}

}  // namespace quillary::command_line
