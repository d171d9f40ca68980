// Makes the demo Wine prefix that the README starts Quillary on, or a generated world for
// measuring: quillary-make-demo [--generations G --per-generation N [--small]] PREFIX_DIRECTORY
#include <cstdio>
#include <exception>
#include <string>
#include <string_view>
#include <vector>

#include "CommandLine.h"
#include "DemoInstallation.h"

namespace {

using namespace quillary::command_line;

// A count of 0 stands for an option that was not given; main tests for it to tell the demo
// population from a generated world.
struct Arguments {
  bool help = false;
  std::size_t generations = 0, perGeneration = 0;
  bool small = false;
  std::optional<std::string> prefix;
};

// The table is built on the first call and kept, so parsing and the help text read the same
// entries.
const std::vector<Option<Arguments>>& Options() {
  static const std::vector<Option<Arguments>> options = {
      {"--generations",
       {"G"},
       "a generated world of G generations (with --per-generation)",
       Count(&Arguments::generations, "a number of generations", 1)},
      {"--per-generation",
       {"N"},
       "N creatures in each generation",
       Count(&Arguments::perGeneration, "a number of creatures", 1)},
      {"--small",
       {},
       "files that end after the name, not of a real export's size",
       SetTrue(&Arguments::small)},
      {"--help", {}, "print this help and exit", SetTrue(&Arguments::help), true},
  };
  return options;
}

constexpr std::string_view kUsage =
    "usage: quillary-make-demo [--generations G --per-generation N [--small]] PREFIX_DIRECTORY\n";

// Prints the message with a hint at --help on stderr and gives main its exit status for a wrong
// command line, 2.
int Refuse(const std::string& message) {
  std::fprintf(stderr, "quillary-make-demo: %s\nTry 'quillary-make-demo --help'.\n",
               message.c_str());
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string_view> line(argv + 1, argv + argc);
  const auto parsed = Parse<Arguments>(Options(), line, &Arguments::prefix, "PREFIX_DIRECTORY");
  if (const auto* error = std::get_if<quillary::command_line::UsageError>(&parsed))
    return Refuse(error->message);
  // A reference into `parsed`, which therefore has to stay alive and unchanged until main ends.
  const Arguments& args = std::get<Arguments>(parsed);
  // Help comes before the checks below, so that it works without a PREFIX_DIRECTORY.
  if (args.help) {
    const std::string help =
        Text({kUsage,
              "Makes a Wine prefix at PREFIX_DIRECTORY as the game's installer leaves one, with\n"
              "the demo population exported into it, or a generated world for measuring.\n\n"
              "Options:\n",
              OptionLines<Arguments>(Options())});
    return std::fputs(help.c_str(), stdout) >= 0 && std::fflush(stdout) == 0 ? 0 : 3;
  }
  // Refuses when exactly one count is missing: 5 generations without the other count compares
  // false with true. Past this line both are 0 or neither is, so testing `generations` alone is
  // enough from here on.
  if ((args.generations == 0) != (args.perGeneration == 0))
    return Refuse("--generations and --per-generation go together");
  if (args.small && args.generations == 0) return Refuse("--small is for a generated world");
  if (!args.prefix) return Refuse("a PREFIX_DIRECTORY is needed");
  try {
    auto creatures = args.generations
                         ? quillary::demo::GenerationsWorld(args.perGeneration, args.generations)
                         : quillary::demo::DemoPopulation();
    // Files that end after the name: a hundred thousand of them fit in 200 MB.
    if (args.small)
      for (auto& c : creatures) c.layout.size = 0, c.layout.markerOffset = 2151;
    // Making the creatures and writing them share one try block: an exception from either ends in
    // status 1, apart from the 2 of a wrong command line.
    quillary::demo::WriteDemoPrefix(*args.prefix, creatures);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "quillary-make-demo: %s\n", e.what());
    return 1;
  }
  return 0;
}
