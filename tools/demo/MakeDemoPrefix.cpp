// Makes the demo Wine prefix that the README starts Quillary on, or a generated world for
// measuring: quillary-make-demo [--generations G --per-generation N [--small]] PREFIX_DIRECTORY
#include <charconv>
#include <cstdio>
#include <exception>
#include <string_view>

#include "DemoInstallation.h"

namespace {

bool ReadCount(const char* text, std::size_t& count) {
  const std::string_view s(text);
  const auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), count);
  return error == std::errc() && end == s.data() + s.size() && count > 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::size_t generations = 0, perGeneration = 0;
  bool small = false;
  int at = 1;
  for (; at + 1 < argc; at += 2) {
    const std::string_view option = argv[at];
    if (option == "--small") {
      small = true;
      --at;
      continue;
    }
    std::size_t* target = option == "--generations"      ? &generations
                          : option == "--per-generation" ? &perGeneration
                                                         : nullptr;
    if (!target || !ReadCount(argv[at + 1], *target)) break;
  }
  if (at != argc - 1 || (generations == 0) != (perGeneration == 0)) {
    std::fprintf(stderr,
                 "usage: quillary-make-demo [--generations G --per-generation N [--small]] "
                 "PREFIX_DIRECTORY\n");
    return 2;
  }
  try {
    auto creatures = generations ? quillary::demo::GenerationsWorld(perGeneration, generations)
                                 : quillary::demo::DemoPopulation();
    // Files that end after the name: a hundred thousand of them fit in 200 MB.
    if (small)
      for (auto& c : creatures) c.layout.size = 0, c.layout.markerOffset = 2151;
    quillary::demo::WriteDemoPrefix(argv[at], creatures);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "quillary-make-demo: %s\n", e.what());
    return 1;
  }
  return 0;
}
