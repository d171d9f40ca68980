#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "ExpFileWriter.h"

namespace quillary::demo {

// One creature of the demo population, where it was exported to, and whether its genome file
// is in the genetics folder.
struct DemoCreature {
  std::string folder;  // below the game's main directory
  std::string file;
  ExpFileLayout layout;
  bool hasGenomeFile = true;
};

// A believable population: Hatchery eggs of "mum1".."dad3" and their descendants over four
// generations, a Grendel's child, an unnamed one, one whose genome file was lost.
std::vector<DemoCreature> DemoPopulation();

struct DemoPaths {
  std::filesystem::path prefix;       // the Wine prefix
  std::filesystem::path mainDir;      // drive_c/Program Files (x86)/Creatures
  std::filesystem::path geneticsDir;  // .../Creatures/Genetics
};

// Makes a Wine prefix at `prefix` as the game's installer leaves a 64-bit one: system.reg with
// the game's and the Hatchery's keys, dosdevices links, and under drive_c the game's folder with
// `creatures` exported into their folders and the genome files that they have, "Gren.gen" too.
DemoPaths WriteDemoPrefix(const std::filesystem::path& prefix,
                          const std::vector<DemoCreature>& creatures);

// The system.reg text of such a prefix.
std::string DemoSystemReg();

}  // namespace quillary::demo
