#include <benchmark/benchmark.h>

#include "Populations.h"
#include "catalogue/ParentLinks.h"
#include "trees/AncestorView.h"
#include "trees/DescendantView.h"

namespace quillary::bench {
namespace {

// A tree control that takes each item as a real one would (it reads the label) but keeps
// nothing: a view of 100,000 records has tens of millions of items.
class CountingTree final : public TreeControl {
 public:
  std::size_t items = 0;
  std::size_t bytes = 0;
  void SetRedraw(bool) override {}
  void DeleteAllItems() override { items = bytes = 0; }
  TreeItem InsertItem(TreeItem, std::string_view label, int picture) override {
    bytes += label.size() + static_cast<std::size_t>(picture);
    return ++items;
  }
  void SortTopLevel() override {}
};

template <typename Show>
void View(benchmark::State& state, Show show) {
  const Population population(static_cast<std::size_t>(state.range(0)));
  LinkParents(population.head);
  AppendGrendelRecord(population.head);
  CountingTree tree;
  std::size_t items = 0;
  for (auto _ : state) {
    show(tree, population.head);
    items += tree.items;
    benchmark::DoNotOptimize(tree.bytes);
  }
  state.counters["items"] = static_cast<double>(tree.items);
  state.counters["items_per_second"] =
      benchmark::Counter(static_cast<double>(items), benchmark::Counter::kIsRate);
}

void BM_AncestorView(benchmark::State& state) {
  View(state, [](TreeControl& tree, const CreatureRecord* first) { ShowAncestors(tree, first); });
}
void BM_DescendantView(benchmark::State& state) {
  View(state, [](TreeControl& tree, const CreatureRecord* first) { ShowDescendants(tree, first); });
}
BENCHMARK(BM_AncestorView)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DescendantView)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quillary::bench
