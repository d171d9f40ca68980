// The family exports of a whole population: the graph built and the file written, to compare
// with BM_LoadSmallFiles of as many records (the load that comes before any export).
#include <benchmark/benchmark.h>

#include <cstdio>

#include "Populations.h"
#include "family/DotWriter.h"
#include "family/GedcomWriter.h"
#include "family/PopulationGraph.h"
#include "testing/MemoryFileSystem.h"

namespace quillary::bench {
namespace {

template <typename Write>
void Export(benchmark::State& state, const Population& population, Write write) {
  // Written as quillary-tree writes: through stdio, here into /dev/null.
  std::FILE* out = std::fopen("/dev/null", "wb");
  std::size_t bytes = 0;
  const TextSink sink = [&](std::string_view text) {
    bytes += text.size();
    return std::fwrite(text.data(), 1, text.size(), out) == text.size();
  };
  for (auto _ : state) {
    const PopulationGraph graph(population.head);
    benchmark::DoNotOptimize(write(graph, sink));
  }
  std::fclose(out);
  state.SetItemsProcessed(state.iterations() * state.range(0));
  state.counters["bytes"] = static_cast<double>(bytes) / static_cast<double>(state.iterations());
}

void BM_ExportGedcom(benchmark::State& state) {
  // Each file dated, as the export dates it from its modification; the files in memory.
  const Population population(static_cast<std::size_t>(state.range(0)));
  files::MemoryFileSystem files;
  for (const CreatureRecord* r = population.head; r; r = r->pNext) {
    if (r->pszFilePath.empty()) continue;
    files.AddFile(r->pszFilePath, "");
    files.SetLastWriteTime(r->pszFilePath,
                           std::chrono::sys_days(std::chrono::year(2026) / 12 / 30));
  }
  const GedcomOptions options{std::chrono::year_month_day(std::chrono::year(2026) / 12 / 30),
                              "/world", &files};
  Export(state, population,
         [&](const PopulationGraph& g, const TextSink& s) { return WriteGedcom(g, s, options); });
}
void BM_ExportDot(benchmark::State& state) {
  const Population population(static_cast<std::size_t>(state.range(0)));
  DotOptions options;
  options.mainDirectory = "/world";
  Export(state, population,
         [&](const PopulationGraph& g, const TextSink& s) { return WriteDot(g, s, options); });
}
BENCHMARK(BM_ExportGedcom)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExportDot)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quillary::bench
