#pragma once

#include <string>
#include <vector>

#include "catalogue/CreatureRecord.h"

namespace quillary::bench {

// A generated population of `count` records, head first, as a load leaves it before linking:
// founders with Hatchery parents, then generations whose parents are drawn from the ten or so
// generations before, so that pedigrees run about ten generations deep. Deterministic.
class Population {
 public:
  explicit Population(std::size_t count);
  Population(const Population&) = delete;
  Population& operator=(const Population&) = delete;
  ~Population() { FreeCatalogue(head); }

  CreatureRecord* head = nullptr;
};

}  // namespace quillary::bench
