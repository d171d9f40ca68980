#pragma once

#include <string>
#include <vector>

#include "catalogue/CreatureRecord.h"
#include "catalogue/ParentLinks.h"

namespace quillary::support {

struct Creature {
  std::string name, genome, mother, father, path = {};
};

// A catalogue as a load leaves it: the records in the order given (head first), parents
// linked, the Grendel record at the tail. Released with the object.
class Catalogue {
 public:
  Catalogue(const std::vector<Creature>& creatures, bool linked = true) {
    CreatureRecord* tail = nullptr;
    for (const auto& c : creatures) {
      auto* r = new CreatureRecord{c.name, c.path, c.genome, c.mother, c.father};
      if (tail) {
        tail->pNext = r;
        r->pPrev = tail;
      } else {
        head = r;
      }
      tail = r;
    }
    if (linked) LinkParents(head);
    AppendGrendelRecord(head);
  }
  Catalogue(const Catalogue&) = delete;
  Catalogue& operator=(const Catalogue&) = delete;
  ~Catalogue() { FreeCatalogue(head); }

  CreatureRecord* head = nullptr;
};

}  // namespace quillary::support
