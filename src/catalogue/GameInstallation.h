#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "platform/files/FileSystem.h"
#include "platform/registry/Registry.h"

// Where the installed game keeps what Quillary reads and leaves for its Hatchery: the keys of
// every release of the game, on every platform.
namespace quillary {

// The 1996 release's key.
inline constexpr std::string_view kGameKey = "Software\\Millennium Interactive\\Creatures\\1.0";
// The release sold today ("Creatures: The Albian Years", on Steam and GOG), and the key below
// which it keeps everything of its own.
inline constexpr std::string_view kAlbianYearsGameKey =
    "Software\\Gameware Development\\Creatures 1\\1.0";
inline constexpr std::string_view kAlbianYearsKeys = "Software\\Gameware Development\\Creatures 1";
inline constexpr std::string_view kMainDirectoryValue = "Main Directory";
inline constexpr std::string_view kGeneticsDirectoryValue = "Genetics Directory";
// The genetics folder inside the main directory, for a registration that names none.
inline constexpr std::string_view kGeneticsFolder = "Genetics";
// The 1996 Hatchery's key.
inline constexpr std::string_view kHatcheryKey =
    "Software\\Millennium Interactive\\Creatures\\Hatchery\\0.1";
// Where the current release's Hatchery keeps its value is not known for certain: any key at or
// below one whose name starts with this, below kAlbianYearsKeys, that already holds the value.
inline constexpr std::string_view kHatcheryKeyNameStart = "Hatchery";
inline constexpr std::string_view kEggOrderValue = "Eggstra";

enum class GameRelease { k1996, kAlbianYears };

struct GameKey {
  GameRelease release;
  std::string_view path;
};

// The game's keys, in the order they are looked for, under each root in turn: both releases use
// the same value names.
inline constexpr std::array<GameKey, 2> kGameKeys = {{
    {GameRelease::k1996, kGameKey},
    {GameRelease::kAlbianYears, kAlbianYearsGameKey},
}};
// The 32-bit view of HKEY_LOCAL_MACHINE first, where the game's installers register it; the
// current release may register for the user alone.
inline constexpr std::array<RegistryRoot, 2> kGameRoots = {RegistryRoot::kLocalMachine,
                                                           RegistryRoot::kCurrentUser};

struct GameDirectories {
  std::string mainDirectory;
  // A plain prefix of genome file names: it ends with the separator when registered so.
  std::string geneticsDirectory;
};

// The game as one registry holds it.
struct GameRegistration {
  GameRelease release = GameRelease::k1996;
  RegistryKeyPath gameKey;
  // Paths of this machine (a Wine prefix's paths are mapped into it).
  GameDirectories directories;
  // Nothing when the Hatchery has no key: it is never created.
  std::optional<RegistryKeyPath> hatcheryKey;
};

// The start-up lookup: the first of the game's keys (kGameKeys under kGameRoots) that opens and
// names a main directory that maps to a path of this machine; each value is read into
// kRegistryValueBufferSize bytes, and the key closed. A genetics directory that is not
// registered (or cannot be read) is the main directory's kGeneticsFolder, found in `files`
// without regard to case, when it is there; else it is empty. Nothing when no key names a main
// directory.
std::optional<GameRegistration> FindGameRegistration(Registry& registry, files::FileSystem& files);

// The Hatchery's key: the 1996 Hatchery's, under each root in turn; for the current release then
// the first key (the shallowest, then by name) below kAlbianYearsKeys that holds kEggOrderValue
// and lies at or below a key whose name starts with kHatcheryKeyNameStart. Nothing when none
// exists.
std::optional<RegistryKeyPath> FindHatcheryKey(Registry& registry, GameRelease release);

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
