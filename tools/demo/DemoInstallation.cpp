/*
 * Builds made-up creature populations and writes one to disk as a Wine prefix with the game's
 * folders in it. A population is plain data, either the hand-written family or a generated world,
 * and nothing touches the disk until WriteDemoPrefix is given the list. Parents are tied to
 * children by identifier text alone, so a parent's identifier must match the child's entry
 * exactly. The same identifier also names the genome file, which is why it has to be unique within
 * a population.
 */
#include "DemoInstallation.h"

#include <algorithm>
#include <fstream>
#include <stdexcept>
#include <string_view>

namespace quillary::demo {
namespace {

namespace fs = std::filesystem;

// Identifier, mother and father are adjacent strings that the compiler can't tell apart, so their
// order at the call matters. RealisticSize sets the marker offset and file size, which gives every
// creature built here the same ones.
DemoCreature Creature(std::string folder, std::string file, std::string name, std::string id,
                      std::string mother, std::string father, bool hasGenome = true) {
  return {std::move(folder), std::move(file),
          RealisticSize({.genomeId = std::move(id),
                         .motherId = std::move(mother),
                         .fatherId = std::move(father),
                         .name = std::move(name)}),
          hasGenome};
}

// Binary mode keeps "\n" as one byte on every host, and truncation replaces the text of an earlier
// run.
void WriteText(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
}

}  // namespace

std::vector<std::string> WorldIdentifiers(std::size_t count) {
  static constexpr char kDigits[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  // Written in capitals because the candidates are: "mum1" in this list would match nothing, and
  // "MUM1" would then be handed out. The 13 entries are the 13 taken off in kMaxWorldCreatures, so
  // a change here needs the same change there.
  static constexpr std::string_view kTaken[] = {"MUM1", "MUM2", "MUM3", "MUM4", "MUM5",
                                                "MUM6", "DAD1", "DAD2", "DAD3", "DAD4",
                                                "DAD5", "DAD6", "GREN"};
  // Up to this limit the loop below finishes before four digits run out, even if it has to skip
  // every taken text.
  if (count > kMaxWorldCreatures)
    throw std::length_error(std::string("a generated world has at most ")
                                .append(std::to_string(kMaxWorldCreatures))
                                .append(" creatures: identifiers have four characters"));
  std::vector<std::string> ids;
  ids.reserve(count);
  // Counted in base 36 with capitals only, so that no two differ by case alone.
  for (std::size_t n = 0; ids.size() < count; ++n) {
    std::string text(4, '0');
    // Fills the digits from the right, so 0 gives "0000", 35 gives "000Z" and 36 gives "0010". A
    // number beyond four digits would lose its top ones and repeat an earlier identifier.
    for (std::size_t k = 4, rest = n; k-- > 0; rest /= 36) text[k] = kDigits[rest % 36];
    if (std::find(std::begin(kTaken), std::end(kTaken), text) == std::end(kTaken))
      ids.push_back(std::move(text));
  }
  return ids;
}

std::vector<DemoCreature> GenerationsWorld(std::size_t perGeneration, std::size_t generations) {
  // Dividing instead of multiplying keeps a huge request from overflowing into a small product
  // that would pass. Such a request asks for one creature over the limit, so that WorldIdentifiers
  // throws its usual error. Zero generations skip the division and give an empty world.
  const bool tooMany = generations != 0 && perGeneration > kMaxWorldCreatures / generations;
  const std::vector<std::string> ids =
      WorldIdentifiers(tooMany ? kMaxWorldCreatures + 1 : perGeneration * generations);
  auto id = [&](std::size_t n) { return ids[n]; };
  std::vector<DemoCreature> world;
  for (std::size_t g = 0; g < generations; ++g) {
    for (std::size_t i = 0; i < perGeneration; ++i) {
      const std::size_t n = g * perGeneration + i;
      // Wraps round in generation 0, where neither parent uses it.
      const std::size_t previous = (g - 1) * perGeneration;
      // Texts joined with append: GCC 12 warns falsely of "literal" + string (its bug 105329).
      auto joined = [](std::string text, const std::string& more) { return text.append(more); };
      const std::string egg = std::to_string(1 + i % 6);
      // With 4 to a generation, creature 1 has parents 2 and 3 of the generation before, and
      // creature 3 has them too, as 6 and 7 wrap to 2 and 3. Creatures in the two halves of an
      // even generation are thus siblings. With 1 to a generation both parents are the same
      // creature.
      const std::string mother =
          g == 0 ? joined("mum", egg) : id(previous + (2 * i) % perGeneration);
      const std::string father =
          g == 0 ? joined("dad", egg) : id(previous + (2 * i + 1) % perGeneration);
      const std::string name =
          joined(joined("G", std::to_string(g)), joined("-", std::to_string(i)));
      // The running number, not the place in the generation, picks the folder: creature 1234 goes
      // to "World\1". No genome file is asked for, so a large world costs one file per creature.
      world.push_back(
          {joined("World\\", std::to_string(n / 1000)), joined(id(n), ".exp"),
           RealisticSize({.genomeId = id(n), .motherId = mother, .fatherId = father, .name = name}),
           false});
    }
  }
  return world;
}

// Each parent is either the identifier of an earlier entry or a lower-case egg or Grendel name
// that has no entry of its own. Some entries are there for their edge cases: "3UNN" has an empty
// name, "Zo\xEB" holds a single byte above ASCII while its file name stays plain, and "9RHN" has
// no genome file although it is the mother of "6ANW". Changing an identifier means changing it in
// its children too.
std::vector<DemoCreature> DemoPopulation() {
  const std::string eggs = "My Creatures";
  const std::string albia = "My Creatures\\Albia";
  const std::string traded = "Exported\\Traded";
  const std::string old = "Exported\\Old Worlds\\1997";
  // Folders use the game's backslashes; the writer turns them into the host's separator.
  return {
      // The first generation: eggs from the Hatchery.
      Creature(eggs, "Alba.exp", "Alba", "1ALB", "mum1", "dad1"),
      Creature(eggs, "Bran.exp", "Bran", "2BRN", "mum1", "dad1"),
      Creature(eggs, "Cerys.exp", "Cerys", "3CRS", "mum2", "dad2"),
      Creature(eggs, "Dewi.exp", "Dewi", "4DWI", "mum2", "dad2"),
      Creature(eggs, "Elin.exp", "Elin", "5ELN", "mum3", "dad3"),
      Creature(eggs, "Fychan.exp", "Fychan", "6FYC", "mum3", "dad3"),
      // The second generation.
      Creature(albia, "Gwen.exp", "Gwen", "7GWN", "1ALB", "4DWI"),
      Creature(albia, "Huw.exp", "Huw", "8HUW", "1ALB", "4DWI"),
      Creature(albia, "Iona.exp", "Iona", "9ION", "3CRS", "2BRN"),
      Creature(albia, "Jac.exp", "Jac", "0JAC", "3CRS", "2BRN"),
      Creature(albia, "Zoe.exp", "Zo\xEB", "1ZOE", "5ELN", "6FYC"),
      Creature(albia, "Kai.exp", "Kai", "2KAI", "5ELN", "gren"),
      Creature(albia, "Creature.exp", "", "3UNN", "3CRS", "6FYC"),
      // The third generation.
      Creature(albia, "Lowri.exp", "Lowri", "4LWR", "7GWN", "0JAC"),
      Creature(albia, "Macsen.exp", "Macsen", "5MCS", "7GWN", "0JAC"),
      Creature(traded, "Nia.exp", "Nia", "6NIA", "9ION", "8HUW"),
      Creature(traded, "Owain.exp", "Owain", "7OWN", "9ION", "8HUW"),
      Creature(traded, "Pryderi.exp", "Pryderi", "8PRY", "1ZOE", "2KAI"),
      Creature(traded, "Rhian.exp", "Rhian", "9RHN", "1ZOE", "0JAC", false),
      Creature(traded, "Siwan.exp", "Siwan", "0SWN", "9ION", "2KAI"),
      // The fourth generation.
      Creature(old, "Tegan.exp", "Tegan", "1TGN", "4LWR", "7OWN"),
      Creature(old, "Urien.exp", "Urien", "2URN", "4LWR", "7OWN"),
      Creature(old, "Vaughan.exp", "Vaughan", "3VGN", "6NIA", "5MCS"),
      Creature(old, "Wenna.exp", "Wenna", "4WNN", "6NIA", "8PRY"),
      Creature(old, "Ynyr.exp", "Ynyr", "5YNR", "0SWN", "5MCS"),
      Creature(old, "Anwen.exp", "Anwen", "6ANW", "9RHN", "7OWN"),
      // The fifth generation, and one hatched since from a fresh egg.
      Creature(eggs, "Bethan.exp", "Bethan", "7BTH", "1TGN", "3VGN"),
      Creature(eggs, "Carys.exp", "Carys", "8CRY", "4WNN", "2URN"),
      Creature(eggs, "Dylan.exp", "Dylan", "9DYL", "4WNN", "2URN"),
      Creature(eggs, "Emrys.exp", "Emrys", "0EMR", "6ANW", "5YNR"),
      Creature(eggs, "Ffion.exp", "Ffion", "1FFN", "mum1", "dad1"),
      Creature(traded, "Gethin.exp", "Gethin", "2GTH", "mum4", "dad4"),
  };
}

// Backslashes are escaped twice, once for C++ and once for the registry file: four here are two in
// the file and stand for one in the key or path. The two directory values must agree with the
// folders that WriteDemoPrefix makes under drive_c, or the keys would point at nothing.
std::string DemoSystemReg() {
  // As a 64-bit prefix holds a 32-bit game's keys: under Wow6432Node.
  return "WINE REGISTRY Version 2\n"
         ";; All keys relative to \\\\Machine\n"
         "\n"
         "#arch=win64\n"
         "\n"
         "[Software\\\\Microsoft\\\\Windows NT\\\\CurrentVersion] 1700000000\n"
         "#time=1da1747c66d0000\n"
         "\"CurrentBuild\"=\"19045\"\n"
         "\"ProductName\"=\"Microsoft Windows 10\"\n"
         "\n"
         "[Software\\\\Wow6432Node\\\\Millennium Interactive\\\\Creatures\\\\1.0] 1700000000\n"
         "#time=1da1747c66d0000\n"
         "\"Genetics Directory\"=\"C:\\\\Program Files (x86)\\\\Creatures\\\\Genetics\\\\\"\n"
         "\"Main Directory\"=\"C:\\\\Program Files (x86)\\\\Creatures\\\\\"\n"
         "\n"
         "[Software\\\\Wow6432Node\\\\Millennium Interactive\\\\Creatures\\\\Hatchery\\\\0.1] "
         "1700000000\n"
         "#time=1da1747c66d0000\n"
         "\"Eggstra\"=\"xxxxxx\"\n"
         "\n";
}

DemoPaths WriteDemoPrefix(const fs::path& prefix, const std::vector<DemoCreature>& creatures) {
  DemoPaths paths{prefix, prefix / "drive_c" / "Program Files (x86)" / "Creatures", {}};
  paths.geneticsDir = paths.mainDir / "Genetics";
  fs::create_directories(paths.geneticsDir);
  fs::create_directories(prefix / "dosdevices");
#ifndef _WIN32
  // The drives of a prefix are links into the host; on Windows its folders serve alone.
  for (const auto& [link, target] : {std::pair{"c:", "../drive_c"}, std::pair{"z:", "/"}}) {
    // Creating a link fails if its name is taken, so one from an earlier run is removed first;
    // remove takes the link and not the folder it points to. The error code keeps a failed removal
    // from throwing. "../drive_c" is resolved from dosdevices, so the prefix can be moved as a
    // whole.
    std::error_code ignored;
    fs::remove(prefix / "dosdevices" / link, ignored);
    fs::create_directory_symlink(target, prefix / "dosdevices" / link);
  }
#endif
  WriteText(prefix / "system.reg", DemoSystemReg());
  WriteText(prefix / "user.reg",
            "WINE REGISTRY Version 2\n;; All keys relative to "
            "\\\\User\\\\S-1-5-21-0-0-0-1000\n\n#arch=win64\n");

  for (const auto& c : creatures) {
    fs::path folder = paths.mainDir;
    std::string rest = c.folder;
    // Adds one path component per backslash, as a host such as Linux would take "Exported\Traded"
    // for a single name. "Exported\Old Worlds\1997" adds "Exported" and "Old Worlds" here and
    // leaves "1997" for the line after the loop.
    for (std::size_t at; (at = rest.find('\\')) != std::string::npos; rest = rest.substr(at + 1))
      folder /= rest.substr(0, at);
    if (!rest.empty()) folder /= rest;
    WriteExpFile(folder / c.file, c.layout);
    // The file is named after the identifier, not the creature, so two creatures with one
    // identifier would share it.
    if (c.hasGenomeFile)
      WriteText(paths.geneticsDir / (c.layout.genomeId + ".gen"),
                "dna3 genome of " + c.layout.genomeId + "\n");
  }
  // Written whatever the list holds, even when it is empty.
  WriteText(paths.geneticsDir / "Gren.gen", "dna3 genome of a Grendel\n");
  return paths;
}

}  // namespace quillary::demo
