/*
 * Takes an option's values out of the argument list, reads counts and lays out the help text.
 * Failures come back as an empty optional or a UsageError, and nothing here prints. TakeValues
 * shares the caller's position in the line and leaves it on the last argument consumed, so the
 * caller's loop steps on by one.
 */
#include "CommandLine.h"

namespace quillary::command_line {

std::string Text(std::initializer_list<std::string_view> parts) {
  std::string text;
  for (const std::string_view part : parts) text.append(part);
  return text;
}

std::string Quoted(std::string_view text) { return Text({"'", text, "'"}); }

// The parse must reach the end of the text, so "12x" gives nothing, and so does a sign, a leading
// space or a number too large for size_t.
std::optional<std::size_t> ReadCount(std::string_view text, std::size_t least) {
  std::size_t count = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), count);
  if (text.empty() || error != std::errc() || end != text.data() + text.size() || count < least)
    return std::nullopt;
  return count;
}

std::variant<std::vector<std::string_view>, UsageError> TakeValues(
    std::span<const std::string_view> line, std::size_t& at, std::string_view name,
    std::span<const std::string> valueNames) {
  const std::string_view arg = line[at];
  const std::size_t count = valueNames.size();
  // Only the first "=" splits: "--x=a=b" gives "a=b", and "--x=" gives one empty value.
  if (const std::size_t equals = arg.find('='); equals != std::string_view::npos) {
    if (count != 1)
      return UsageError{Text(
          {"option ", Quoted(name), count == 0 ? " takes no value" : " takes its values apart"})};
    return std::vector<std::string_view>{arg.substr(equals + 1)};
  }
  // `at` must lie inside the line, or this unsigned subtraction wraps.
  if (line.size() - at - 1 < count) {
    std::string needed;
    for (const auto& v : valueNames) needed.append(" ").append(v);
    return UsageError{Text({"option ", Quoted(name), " needs", needed})};
  }
  std::vector<std::string_view> values(line.begin() + static_cast<std::ptrdiff_t>(at + 1),
                                       line.begin() + static_cast<std::ptrdiff_t>(at + 1 + count));
  at += count;
  return values;
}

std::string OptionLines(const std::vector<std::pair<std::string, std::string_view>>& rows) {
  constexpr std::size_t kColumns = 80;
  std::size_t width = 0;
  for (const auto& [head, help] : rows) width = std::max(width, 2 + head.size());
  std::string text;
  for (const auto& [head, help] : rows) {
    std::string row = Text({"  ", head});
    row.append(width + 2 - row.size(), ' ');
    std::string_view words = help;
    bool rowEmpty = true;
    while (!words.empty()) {
      const std::size_t space = words.find(' ');
      const std::string_view word = words.substr(0, space);
      words = space == std::string_view::npos ? std::string_view() : words.substr(space + 1);
      // Rows stay below 80 characters: at 70, a word of 8 fits (79) and one of 9 wraps. A longer
      // word than fits gets a row to itself, uncut.
      if (!rowEmpty && row.size() + 1 + word.size() >= kColumns) {
        text.append(row).push_back('\n');
        row.assign(width + 2, ' ');
        rowEmpty = true;
      }
      if (!rowEmpty) row += ' ';
      row += word;
      rowEmpty = false;
    }
    text.append(row).push_back('\n');
  }
  return text;
}

}  // namespace quillary::command_line
