#pragma once

#include "catalogue/CreatureRecord.h"
#include "trees/LineageRules.h"
#include "trees/TreeControl.h"

namespace quillary {

// Rebuilds `tree` as the descendant view of the catalogue that starts at `first`: one
// top-level item per record, each with all its descendants beneath it, the top level sorted.
void ShowDescendants(TreeControl& tree, const CreatureRecord* first);

// Inserts the item of `record` with `picture` under `parent`, and beneath it the record's
// children by `children` (built from the catalogue's first record), each with its own
// descent. A record already on the path from the top-level item down to `parent`'s record is
// shown but not descended into again, so identifiers that lead round in a circle end.
void AddDescendantItems(const ChildIndex& children, TreeControl& tree,
                        const CreatureRecord* record, TreeItem parent, int picture);

}  // namespace quillary
