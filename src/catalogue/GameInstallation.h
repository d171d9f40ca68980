#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/registry/Registry.h"

// Where the installed game keeps what Quillary reads and leaves for its Hatchery.
namespace quillary {

inline constexpr std::string_view kGameKey = "Software\\Millennium Interactive\\Creatures\\1.0";
inline constexpr std::string_view kMainDirectoryValue = "Main Directory";
inline constexpr std::string_view kGeneticsDirectoryValue = "Genetics Directory";
inline constexpr std::string_view kHatcheryKey =
    "Software\\Millennium Interactive\\Creatures\\Hatchery\\0.1";
inline constexpr std::string_view kEggOrderValue = "Eggstra";

struct GameDirectories {
  std::string mainDirectory;
  // A plain prefix of genome file names: it ends with the separator when registered so.
  std::string geneticsDirectory;
};

// The start-up lookup: both start empty; the game's key is opened, both values read, the key
// closed. A key that cannot be opened or a value that cannot be read leaves its text empty.
// The texts are paths of this machine (a Wine prefix's paths are mapped into it).
GameDirectories ReadGameDirectories(Registry& registry);

// Whether a genome identifier can name a file of the genetics directory. One from a file may
// hold any bytes; a separator, a drive colon, a control character, or "." or ".." would let the
// composed name reach outside the directory.
bool IsSafeGenomeIdentifier(std::string_view id);

// The genome file of `id` ("%s%s.gen"): the genetics directory, the identifier, ".gen".
// Nothing for an identifier that is not safe: such a record has no genome file.
std::optional<std::string> GenomeFilePath(std::string_view geneticsDirectory, std::string_view id);

enum class EggParent { kMother, kFather };

// The Hatchery's copy of a parent's genome for egg `slot` (1 to 6): "%smum%d.gen" or
// "%sdad%d.gen".
std::string EggGenomePath(std::string_view geneticsDirectory, EggParent parent, int slot);

}  // namespace quillary
