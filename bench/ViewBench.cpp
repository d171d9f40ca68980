// quillary-tree's printing walk of the lineage model, without the load before it: a whole view
// of N generated records, ten generations deep, as text or JSON into /dev/null. The counter
// `lines` is the number of items printed.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>

#include "Populations.h"
#include "TreePrinter.h"
#include "catalogue/ParentLinks.h"
#include "trees/LineageModel.h"

namespace quillary::bench {
namespace {

ssize_t CountLines(void* cookie, const char* data, size_t size) {
  *static_cast<long*>(cookie) += std::count(data, data + size, '\n');
  return static_cast<ssize_t>(size);
}

void Print(benchmark::State& state, LineageView view, tree_tool::TreeForm form) {
  const Population population(static_cast<std::size_t>(state.range(0)));
  LinkParents(population.head);
  AppendGrendelRecord(population.head);
  std::FILE* out = std::fopen("/dev/null", "wb");
  long lines = 0;
  for (auto _ : state) {
    LineageModel model(population.head, view, false);
    benchmark::DoNotOptimize(tree_tool::PrintLineage(model, out, form));
  }
  std::fclose(out);
  // The lines of one view, counted as the text form passes.
  {
    LineageModel model(population.head, view, false);
    cookie_io_functions_t count = {nullptr, CountLines, nullptr, nullptr};
    std::FILE* counted = ::fopencookie(&lines, "w", count);
    tree_tool::PrintLineage(model, counted, tree_tool::TreeForm::kText);
    std::fclose(counted);
  }
  state.counters["lines"] = static_cast<double>(lines);
  state.counters["lines_per_second"] =
      benchmark::Counter(static_cast<double>(lines) * static_cast<double>(state.iterations()),
                         benchmark::Counter::kIsRate);
}

void BM_PrintAncestorsText(benchmark::State& state) {
  Print(state, LineageView::kAncestors, tree_tool::TreeForm::kText);
}
void BM_PrintAncestorsJson(benchmark::State& state) {
  Print(state, LineageView::kAncestors, tree_tool::TreeForm::kJson);
}
void BM_PrintDescendantsText(benchmark::State& state) {
  Print(state, LineageView::kDescendants, tree_tool::TreeForm::kText);
}
// The model alone, as quillary-tree makes it before it prints: the view's indexes and labels
// and the top level sorted.
void MakeModel(benchmark::State& state, LineageView view) {
  const Population population(static_cast<std::size_t>(state.range(0)));
  LinkParents(population.head);
  AppendGrendelRecord(population.head);
  for (auto _ : state) {
    LineageModel model(population.head, view, false);
    benchmark::DoNotOptimize(model.MadeCount());
  }
}
void BM_MakeAncestorModel(benchmark::State& state) { MakeModel(state, LineageView::kAncestors); }
void BM_MakeDescendantModel(benchmark::State& state) {
  MakeModel(state, LineageView::kDescendants);
}
BENCHMARK(BM_MakeAncestorModel)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MakeDescendantModel)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PrintAncestorsText)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PrintAncestorsJson)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PrintDescendantsText)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quillary::bench
