#pragma once

#include <chrono>
#include <string>

#include "family/PopulationGraph.h"
#include "family/TextSink.h"
#include "platform/files/FileSystem.h"

namespace quillary {

struct GedcomOptions {
  // The day of the export, the header's DATE.
  std::chrono::year_month_day day{};
  // The main directory the catalogue was read from: the notes name the exported files
  // relative to it, so that a file made for sharing holds no path of the player's machine.
  std::string mainDirectory;
  // Where the exported files' modification dates come from; without it the events have none.
  files::FileSystem* files = nullptr;
};

// Writes the whole population as a lineage-linked GEDCOM 5.5.1 file in UTF-8: the header, one
// individual per creature (@I1@... in the graph's order), one family per pair of parents
// (@F1@...), the submitter and the trailer. Each individual has its name as the given name (an
// unknown parent the ancestor view's label for it), its genome identifier as a REFN of TYPE
// "genome identifier", an "Exported" event for each of its files, dated by the file's
// modification, its files in a note, its sex as its children show it, and FAMC/FAMS links;
// each family HUSB (father), WIFE (mother) and CHIL.
//
// Loops, a creature as its own parent and one creature as both parents stay as the graph has
// them: GEDCOM's pointers hold them, and genealogy programs read them (Gramps does). Control
// characters in names and paths become U+FFFD; '@' is doubled; NAME and GIVN are cut to 120
// bytes at a character boundary, with the whole name then in a note; other long texts go on
// CONC lines, so that no line is longer than GEDCOM allows. Returns false when the sink
// failed.
bool WriteGedcom(const PopulationGraph& graph, const TextSink& sink, const GedcomOptions& options);

// The options of an export made now, today in UTC, of the catalogue read from `mainDirectory`.
GedcomOptions ExportedToday(std::string mainDirectory, files::FileSystem& files);

// `path` as the family files give it: relative to `mainDirectory` when it lies beneath it, its
// file name alone when it does not (so that no host path leaks), as it is when
// `mainDirectory` is empty; in UTF-8.
std::string ExportFileName(std::string_view path, std::string_view mainDirectory);

}  // namespace quillary
