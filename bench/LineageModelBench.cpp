// The window's lazily made tree: its first screen, and one line of mothers opened to the end,
// on families of 320 creatures in G generations. Neither may grow with G faster than the line
// does (the whole ancestry of the last generation has about 2^G items).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "testing/Catalogue.h"
#include "trees/LineageModel.h"

namespace quillary {
namespace {

// 320 creatures in G generations: creature i the child of the pair 2i, 2i+1 of the generation
// before; the last generation first, as a load leaves a catalogue.
support::Catalogue Family(int generations) {
  const int per = 320 / generations;
  auto id = [](int g, int i) { return std::to_string(g) + "-" + std::to_string(i); };
  std::vector<support::Creature> creatures;
  for (int g = generations - 1; g >= 0; --g) {
    for (int i = per - 1; i >= 0; --i) {
      creatures.push_back({'N' + id(g, i), id(g, i), g ? id(g - 1, (2 * i) % per) : "mum1",
                           g ? id(g - 1, (2 * i + 1) % per) : "dad1"});
    }
  }
  return support::Catalogue(creatures);
}

// The model made and the rows a screen shows (about thirty) read.
void BM_LineageModelFirstScreen(benchmark::State& state) {
  const auto family = Family(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    LineageModel model(family.head, LineageView::kAncestors, false);
    const std::size_t top = model.ChildCount(LineageModel::kRoot);
    std::size_t bytes = 0;
    for (std::size_t row = 0; row < top && row < 30; ++row) {
      const auto item = model.Child(LineageModel::kRoot, row);
      bytes += model.Label(item).size() + model.HasChildren(item);
    }
    benchmark::DoNotOptimize(bytes);
  }
}
BENCHMARK(BM_LineageModelFirstScreen)->Arg(10)->Arg(20)->Arg(40)->Unit(benchmark::kMicrosecond);

// From an existing model: the first creature of the last generation opened down its mother
// line, one level at a time, to the first generation.
void BM_LineageModelOpenOneLine(benchmark::State& state) {
  const auto family = Family(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    state.PauseTiming();
    LineageModel model(family.head, LineageView::kAncestors, false);
    const std::size_t top = model.ChildCount(LineageModel::kRoot);
    auto item = LineageModel::kRoot;
    const std::string name = 'N' + std::to_string(state.range(0) - 1) + "-0";
    for (std::size_t row = 0; row < top; ++row)
      if (model.Label(model.Child(LineageModel::kRoot, row)) == name)
        item = model.Child(LineageModel::kRoot, row);
    state.ResumeTiming();
    int depth = 0;
    while (model.ChildCount(item) > 0) {
      item = model.Child(item, 0);
      ++depth;
    }
    benchmark::DoNotOptimize(depth);
    state.counters["levels"] = depth;
  }
}
BENCHMARK(BM_LineageModelOpenOneLine)->Arg(10)->Arg(20)->Arg(40)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace quillary
