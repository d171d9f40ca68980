// The family exports of a whole population: the graph built and the file written, to compare
// with BM_LoadSmallFiles of as many records (the load that comes before any export).
#include <benchmark/benchmark.h>

#include <cstdio>

#include "Populations.h"
#include "family/DotWriter.h"
#include "family/GedcomWriter.h"
#include "family/PopulationGraph.h"

namespace quillary::bench {
namespace {

template <typename Write>
void Export(benchmark::State& state, Write write) {
  const Population population(static_cast<std::size_t>(state.range(0)));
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
  Export(state, [](const PopulationGraph& g, const TextSink& s) { return WriteGedcom(g, s); });
}
void BM_ExportDot(benchmark::State& state) {
  Export(state, [](const PopulationGraph& g, const TextSink& s) { return WriteDot(g, s); });
}
BENCHMARK(BM_ExportGedcom)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExportDot)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quillary::bench
