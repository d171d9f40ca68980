// Reading system.reg and writing one value into it: a real file from wineboot, and files of
// hex data continued over many lines (the shape that once made the parser quadratic).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/wine/WineRegistryFile.h"

namespace {

using quillary::wine::RegistryFile;

void ParseAndWrite(benchmark::State& state, const std::string& text, const char* key) {
  for (auto _ : state) {
    const auto file = RegistryFile::Parse(text);
    const auto* entry = file ? file->FindKey(key) : nullptr;
    if (!entry) {
      state.SkipWithError("no such key");
      return;
    }
    auto edited = file->WithStringValue(*entry, "Eggstra", "x01xxx", 1800000000);
    benchmark::DoNotOptimize(edited);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
  state.counters["bytes"] = static_cast<double>(text.size());
}

// A real system.reg, the one the tests' wineboot made (QUILLARY_SYSTEM_REG names another).
void BM_ParseAndWriteRealSystemReg(benchmark::State& state) {
  const char* path = std::getenv("QUILLARY_SYSTEM_REG");
  std::ifstream in(path ? path : "tests/wine-template/system.reg", std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  if (text.str().empty()) {
    state.SkipWithError("no system.reg: run the tests first, or set QUILLARY_SYSTEM_REG");
    return;
  }
  ParseAndWrite(state, text.str(), "Software\\Microsoft\\Windows NT\\CurrentVersion");
}
BENCHMARK(BM_ParseAndWriteRealSystemReg)->Unit(benchmark::kMillisecond);

// One key whose value is N MB of hex data continued line after line.
void BM_ParseAndWriteContinuationLines(benchmark::State& state) {
  std::string text = "WINE REGISTRY Version 2\n[Software\\\\Big] 1\n\"a\"=hex:00,\\\n";
  const std::size_t size = static_cast<std::size_t>(state.range(0)) << 20;
  while (text.size() < size) text += "  00,01,02,03,04,05,06,07,08,09,0a,0b,0c,0d,0e,0f,\\\n";
  text += "  ff\n";
  ParseAndWrite(state, text, "Software\\Big");
}
BENCHMARK(BM_ParseAndWriteContinuationLines)->Arg(1)->Arg(4)->Arg(8)->Unit(benchmark::kMillisecond);

}  // namespace
