#pragma once

#include <string_view>

#include "catalogue/CreatureRecord.h"
#include "trees/LineageRules.h"
#include "trees/TreeControl.h"

namespace quillary {

// Rebuilds `tree` as the ancestor view of the catalogue that starts at `first`: one top-level
// item per record, each with its whole ancestry beneath it, the top level sorted.
void ShowAncestors(TreeControl& tree, const CreatureRecord* first);

// Inserts the item of `record` (none: an absent parent, named by `identifier`) of kind `kind`
// under `parent`, and beneath it the record's ancestry: its mother's line, then its father's.
// A record already on the path from the top-level item down to `parent`'s record is shown but
// not descended into again, so parent links that lead round in a circle end.
void AddAncestorItems(TreeControl& tree, const CreatureRecord* record, TreeItem parent,
                      AncestorKind kind, std::string_view identifier);

}  // namespace quillary
