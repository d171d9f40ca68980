// Kinship and inbreeding over generated populations: the whole population's F, one pair's
// kinship from nothing (the pedigree made, the pair's ancestors' F computed), and what the
// clinic pays the first time an egg has both parents.
#include <benchmark/benchmark.h>

#include <memory>

#include "DemoInstallation.h"
#include "Populations.h"
#include "family/PopulationGraph.h"
#include "kinship/Kinship.h"
#include "kinship/Pedigree.h"
#include "kinship/Relationship.h"

namespace quillary::bench {
namespace {

// The inbred world of the demo generator: `per` creatures a generation, each the child of two
// of the generation before, for `generations` generations; head first, in the generator's order.
class InbredWorld {
 public:
  InbredWorld(std::size_t per, std::size_t generations) {
    const auto world = demo::GenerationsWorld(per, generations);
    for (auto c = world.rbegin(); c != world.rend(); ++c) {
      auto record = std::make_unique<CreatureRecord>();
      record->pszName = c->layout.name;
      record->pszGenomeId = c->layout.genomeId;
      record->pszMotherId = c->layout.motherId;
      record->pszFatherId = c->layout.fatherId;
      PushFront(head, std::move(record));
    }
  }
  InbredWorld(const InbredWorld&) = delete;
  InbredWorld& operator=(const InbredWorld&) = delete;
  ~InbredWorld() { FreeCatalogue(head); }
  CreatureRecord* head = nullptr;
};

// F of every creature, the pedigree (loops cut) made beforehand.
void InbreedingOfAll(benchmark::State& state, const CreatureRecord* head) {
  const PopulationGraph graph(head);
  const kinship::Pedigree pedigree = kinship::PedigreeOf(graph);
  double highest = 0;
  for (auto _ : state) {
    kinship::Kinship kinship(pedigree);
    const auto& all = kinship.InbreedingOfAll();
    highest = *std::max_element(all.begin(), all.end());
    benchmark::DoNotOptimize(highest);
  }
  state.counters["creatures"] = static_cast<double>(graph.creatures().size());
  state.counters["generations"] = pedigree.MaxDepth() + 1;
  state.counters["highest_F"] = highest;
}

void BM_InbreedingOfAll(benchmark::State& state) {
  const Population population(static_cast<std::size_t>(state.range(0)));
  InbreedingOfAll(state, population.head);
}
BENCHMARK(BM_InbreedingOfAll)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_InbreedingOfAllInbred(benchmark::State& state) {
  const InbredWorld world(8, static_cast<std::size_t>(state.range(0)));
  InbreedingOfAll(state, world.head);
}
BENCHMARK(BM_InbreedingOfAllInbred)->Arg(30)->Unit(benchmark::kMillisecond);

// One pair of the last generation, from a pedigree whose coefficients are not known yet: the
// kinship and every line between them, as --relationship and the window's dialog ask.
void BM_RelationshipOfPairInbred(benchmark::State& state) {
  const InbredWorld world(8, static_cast<std::size_t>(state.range(0)));
  const PopulationGraph graph(world.head);
  const kinship::Pedigree pedigree = kinship::PedigreeOf(graph);
  const auto last = static_cast<std::uint32_t>(graph.creatures().size() - 1);
  std::size_t lines = 0;
  for (auto _ : state) {
    kinship::Kinship kinship(pedigree);
    const auto relationship = kinship::Relate(pedigree, kinship, last, last - 3);
    lines = relationship.lines.size();
    benchmark::DoNotOptimize(relationship.kinship);
  }
  state.counters["lines"] = static_cast<double>(lines);
}
BENCHMARK(BM_RelationshipOfPairInbred)->Arg(30)->Unit(benchmark::kMicrosecond);

// What the clinic pays once, the first time an egg has both parents: the family graph and the
// pedigree of the catalogue, then one pair's kinship and words. Nothing of it runs while the
// clinic opens.
void BM_ClinicFirstPair(benchmark::State& state) {
  const Population population(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) {
    const PopulationGraph graph(population.head);
    const kinship::Pedigree pedigree = kinship::PedigreeOf(graph);
    kinship::Kinship kinship(pedigree);
    const auto last = static_cast<std::uint32_t>(state.range(0) - 1);
    benchmark::DoNotOptimize(kinship::Relate(pedigree, kinship, last, last - 1).kinship);
  }
}
BENCHMARK(BM_ClinicFirstPair)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quillary::bench
