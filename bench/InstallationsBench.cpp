// Finding the game with every launcher's home present: a home laid out as each of them lays out
// its own (the tests' fixture homes, each a real prefix), searched in the program
// (BM_FindInstallationsInEveryLaunchersHome) and by `quillary-tree --games` from its start to
// its listing (BM_QuillaryTreeGames). Needs the tests' Wine templates: run from build/ after the
// tests, or set QUILLARY_WINE_TEMPLATE.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>

#include "catalogue/Installations.h"
#include "platform/files/FileSystem.h"
#include "support/LauncherHomes.h"

namespace {

namespace fs = std::filesystem;
using namespace quillary;

// One home with every launcher's layout, made once.
const fs::path* EveryLaunchersHome(benchmark::State& state) {
  if (!std::getenv("QUILLARY_WINE_TEMPLATE"))
    ::setenv("QUILLARY_WINE_TEMPLATE", fs::absolute("tests/wine-template").c_str(), 1);
  static support::LauncherHomes homes;
  static fs::path home;
  if (!homes.ready()) {
    state.SkipWithError("no Wine templates: run the tests first, from build/");
    return nullptr;
  }
  if (home.empty()) {
    home = homes.NewHome();
    for (const auto launcher : support::kEveryLauncher) homes.Add(launcher, home);
  }
  return &home;
}

void BM_FindInstallationsInEveryLaunchersHome(benchmark::State& state) {
  const fs::path* home = EveryLaunchersHome(state);
  if (!home) return;
  HostEnvironment environment;
  environment.home = home->string();
  for (auto _ : state) {
    const auto found = FindInstallations(
        FindInstallationPlaces(environment, files::HostFileSystem()), files::HostFileSystem());
    if (found.size() != std::size(support::kEveryLauncher)) {
      state.SkipWithError("not every installation was found");
      return;
    }
  }
  state.counters["installations"] = static_cast<double>(std::size(support::kEveryLauncher));
}
BENCHMARK(BM_FindInstallationsInEveryLaunchersHome)->Unit(benchmark::kMillisecond);

void BM_QuillaryTreeGames(benchmark::State& state) {
  const fs::path* home = EveryLaunchersHome(state);
  if (!home) return;
  const std::string command = "env -u WINEPREFIX HOME='" + home->string() + "' '" +
                              QUILLARY_TREE_PROGRAM + "' --games >/dev/null";
  for (auto _ : state) {
    if (std::system(command.c_str()) != 0) {
      state.SkipWithError("quillary-tree --games failed");
      return;
    }
  }
}
BENCHMARK(BM_QuillaryTreeGames)->Unit(benchmark::kMillisecond);

}  // namespace
