// Laying eggs while the game's wine server runs: the Hatchery's key opened and "Eggstra"
// written through the server, as the clinic does, on a copy of the tests' wineboot prefix.
// Needs that prefix: run from build/ after the tests, or set QUILLARY_WINE_TEMPLATE.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>

#include "catalogue/GameInstallation.h"
#include "platform/files/FileSystem.h"
#include "platform/wine/WinePrefixRegistry.h"
#include "support/RealWine.h"

namespace {

namespace fs = std::filesystem;
using namespace quillary;

void BM_LayEggsWithTheServerRunning(benchmark::State& state) {
  if (!std::getenv("QUILLARY_WINE_TEMPLATE"))
    ::setenv("QUILLARY_WINE_TEMPLATE", fs::absolute("tests/wine-template").c_str(), 1);
  const auto templatePrefix = support::WineTemplatePrefix();
  if (!templatePrefix) {
    state.SkipWithError("no Wine template: run the tests first, from build/");
    return;
  }
  support::WinePrefixCopy prefix(*templatePrefix);
  prefix.Reg({"add", "HKLM\\" + std::string(kHatcheryKey), "/v", "Eggstra", "/t", "REG_SZ", "/d",
              "xxxxxx", "/f", "/reg:32"});
  prefix.StopServer();  // the one `reg` started, with its save
  prefix.StartServer();
  WinePrefixRegistry registry(prefix.path(), WinePrefixRegistry::Options(files::HostFileSystem()));
  for (auto _ : state) {
    auto key = registry.OpenKey(kHatcheryKey);
    if (!key || !static_cast<bool>(key->SetStringValue(kEggOrderValue, "0x1x0x"))) {
      state.SkipWithError("the write failed");
      return;
    }
  }
}
BENCHMARK(BM_LayEggsWithTheServerRunning)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace
