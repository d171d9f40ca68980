#pragma once

#include <stop_token>

#include "catalogue/CreatureRecord.h"

namespace quillary {

// Sets every record's pMother and pFather to the record whose genome identifier equals the
// mother's or father's identifier (without regard to case), exactly as a walk from the head
// for each record would: the last match met before both links are found, or, when one is never
// found, the other's last match in the whole list. Runs in time linear in the records. Once
// `cancel` is requested it ends at the next record, some links unset: a load that stops drops
// the list.
void LinkParents(CreatureRecord* head, std::stop_token cancel = {});

}  // namespace quillary
