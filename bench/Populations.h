#pragma once

#include <string>
#include <vector>

#include "catalogue/CreatureRecord.h"

namespace quillary::bench {

// A generated population of `count` records, head first, as a load leaves it before linking:
// ten generations of equal size, the first of Hatchery eggs, each later one with parents drawn
// from the generation before, so that pedigrees run up to ten generations deep. Deterministic.
class Population {
 public:
  explicit Population(std::size_t count);
  Population(const Population&) = delete;
  Population& operator=(const Population&) = delete;
  ~Population() { FreeCatalogue(head); }

  CreatureRecord* head = nullptr;
};

}  // namespace quillary::bench
