#pragma once

#include "family/PopulationGraph.h"
#include "family/TextSink.h"

namespace quillary {

// Writes the whole population as a lineage-linked GEDCOM 5.5.1 file in UTF-8: the header, one
// individual per creature (@I1@... in the graph's order), one family per pair of parents
// (@F1@...), the submitter and the trailer. Each individual has its name as the given name,
// its genome identifier as REFN, its exported files in a note, its sex as its children show
// it, and FAMC/FAMS links; each family HUSB (father), WIFE (mother) and CHIL.
//
// Loops, a creature as its own parent and one creature as both parents stay as the graph has
// them: GEDCOM's pointers hold them, and genealogy programs read them (Gramps does). Control
// characters in names and paths become U+FFFD; '@' is doubled; long texts go on CONC lines, so
// that no line is longer than GEDCOM allows. Returns false when the sink failed.
bool WriteGedcom(const PopulationGraph& graph, const TextSink& sink);

}  // namespace quillary
