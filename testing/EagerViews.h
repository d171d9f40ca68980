#pragma once

#include "catalogue/CreatureRecord.h"
#include "testing/MemoryTree.h"

// The two views built whole, item by item, straight from the item rules and the records'
// links: not from the prepared views nor through the lazily made lineage model, which the
// window and quillary-tree walk. They are the oracle that the model is tested against. They
// make every item of a view, so they serve small catalogues only.
namespace quillary::support {

// Each record at the top level with its ancestry beneath it: its mother's item, then its
// father's, each unless the linked parent has the record's own identifier; a record met again
// on its own path is shown but not descended into. The top level sorted.
MemoryTree AncestorTree(const CreatureRecord* first, bool showFileNames);

// Each record at the top level with its descendants beneath it: its children by the child rule
// (a mother's or father's identifier is the record's, without regard to case, and the child's
// own is not "Gren"), each once, in list order; the same loop cut. The top level sorted.
MemoryTree DescendantTree(const CreatureRecord* first, bool showFileNames);

}  // namespace quillary::support
