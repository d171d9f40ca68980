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

// The identifiers of a generated world's `count` creatures: four characters each, no two alike
// whatever their case, and none, whatever its case, that the program gives a meaning of its
// own: the Hatchery's egg genomes "mum1" to "mum6" and "dad1" to "dad6", and Grendel's "gren".
// Throws std::length_error above kMaxWorldCreatures.
inline constexpr std::size_t kMaxWorldCreatures = 36 * 36 * 36 * 36 - 13;
std::vector<std::string> WorldIdentifiers(std::size_t count);

// A world of `generations` generations of `perGeneration` creatures each, for measuring: the
// first generation Hatchery eggs, then each creature the child of two of the generation before
// (creature i of the pair 2i and 2i+1, counted round), so that every ancestry runs back to the
// first generation and doubles with each one. Files of a real export's size, a thousand to a
// folder.
std::vector<DemoCreature> GenerationsWorld(std::size_t perGeneration, std::size_t generations);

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
