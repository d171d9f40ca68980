/*
 * Finds the game and its Hatchery in a registry and composes the paths of genome files.
 * FindGameRegistration tries the game's keys until one yields a usable main directory, then
 * settles the genetics directory and asks FindHatcheryKey for the Hatchery's key. The genetics
 * directory is a plain prefix throughout: GenomeFilePath and EggGenomePath append file names to it
 * without adding a separator.
 */
#include "catalogue/GameInstallation.h"

#include <algorithm>

#include "text/CaseFold.h"

namespace quillary {
namespace {

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

// The main directory's genetics folder, as the game finds it: any case of its name.
std::string GeneticsFolderOf(std::string mainDirectory, files::FileSystem& files) {
  while (!mainDirectory.empty() && IsSeparator(mainDirectory.back())) mainDirectory.pop_back();
  if (mainDirectory.empty()) return {};
  const auto folder = files.FindIgnoringCase(files::JoinPath(mainDirectory, kGeneticsFolder));
  if (!folder || !files.ListDirectory(*folder)) return {};
  // The separator is part of the result because the path functions below append a name directly.
  return *folder + files::kSeparator;
}

// How many keys deep `path` lies.
std::size_t Depth(std::string_view path) {
  return static_cast<std::size_t>(std::count(path.begin(), path.end(), '\\'));
}

// Whether `path`, below kAlbianYearsKeys, is at or below a key named as the Hatchery's.
bool IsAtOrBelowAHatcheryKey(std::string_view path) {
  // `path` is taken to start with kAlbianYearsKeys, which is not checked; the + 1 below steps over
  // the separator after it.
  if (path.size() <= kAlbianYearsKeys.size()) return false;
  std::string_view rest = path.substr(kAlbianYearsKeys.size() + 1);
  while (!rest.empty()) {
    const auto separator = rest.find('\\');
    const std::string_view name = rest.substr(0, separator);
    // Each key name is tested on its own, so with "1.0\Hatchery 2" left, "1.0" fails and "Hatchery
    // 2" matches.
    if (name.size() >= kHatcheryKeyNameStart.size() &&
        EqualsNoCase(name.substr(0, kHatcheryKeyNameStart.size()), kHatcheryKeyNameStart))
      return true;
    if (separator == std::string_view::npos) break;
    rest.remove_prefix(separator + 1);
  }
  return false;
}

}  // namespace

std::optional<GameRegistration> FindGameRegistration(Registry& registry, files::FileSystem& files) {
  // The root is the outer loop, so both releases are tried under the first root before either is
  // tried under the second.
  for (const RegistryRoot root : kGameRoots) {
    for (const GameKey& game : kGameKeys) {
      GameDirectories registered;
      if (auto key = registry.OpenKey(root, game.path)) {
        registered.mainDirectory = key->QueryValue(kMainDirectoryValue);
        registered.geneticsDirectory = key->QueryValue(kGeneticsDirectoryValue);
      }  // the key is closed here
      if (registered.mainDirectory.empty()) continue;
      GameRegistration found;
      found.release = game.release;
      found.gameKey = {root, std::string(game.path)};
      found.directories.mainDirectory = registry.HostPath(registered.mainDirectory);
      // A directory that does not map to this machine does not end the search: the next key may
      // still name one that does.
      if (found.directories.mainDirectory.empty()) continue;
      if (!registered.geneticsDirectory.empty())
        found.directories.geneticsDirectory = registry.HostPath(registered.geneticsDirectory);
      else
        found.directories.geneticsDirectory =
            GeneticsFolderOf(found.directories.mainDirectory, files);
      found.hatcheryKey = FindHatcheryKey(registry, game.release);
      return found;
    }
  }
  return std::nullopt;
}

std::optional<RegistryKeyPath> FindHatcheryKey(Registry& registry, GameRelease release) {
  for (const RegistryRoot root : kGameRoots)
    if (registry.OpenKey(root, kHatcheryKey))
      return RegistryKeyPath{root, std::string(kHatcheryKey)};
  if (release != GameRelease::kAlbianYears) return std::nullopt;
  for (const RegistryRoot root : kGameRoots) {
    std::vector<std::string> keys = registry.KeysBelow(root, kAlbianYearsKeys);
    // Filtering comes before the sort, so only candidates are ordered. Fewer separators win:
    // "Hatchery" directly below kAlbianYearsKeys (3 in its full path) comes before "1.0\Hatchery"
    // (4), and equal depths go by name without regard to case.
    std::erase_if(keys, [](const std::string& path) { return !IsAtOrBelowAHatcheryKey(path); });
    std::sort(keys.begin(), keys.end(), [](const std::string& a, const std::string& b) {
      if (Depth(a) != Depth(b)) return Depth(a) < Depth(b);
      return CompareNoCase(a, b) < 0;
    });
    for (const std::string& path : keys) {
      const auto key = registry.OpenKey(root, path);
      // A key that cannot be opened is passed over like one without the value. Since roots are
      // searched in turn, a deep match under the first beats a shallow one under the second.
      if (key && key->HasValue(kEggOrderValue)) return RegistryKeyPath{root, path};
    }
  }
  return std::nullopt;
}

bool IsSafeGenomeIdentifier(std::string_view id) {
  if (id == "." || id == "..") return false;
  for (const char c : id) {
    // Where char is signed, bytes from 0x80 up are negative and would fall below 0x20, so accented
    // names would be refused without this cast.
    const auto b = static_cast<unsigned char>(c);
    if (c == '/' || c == '\\' || c == ':' || b < 0x20 || b == 0x7F) return false;
  }
  return true;
}

std::optional<std::string> GenomeFilePath(std::string_view geneticsDirectory, std::string_view id) {
  if (!IsSafeGenomeIdentifier(id)) return std::nullopt;
  std::string path(geneticsDirectory);
  path += id;
  path += ".gen";
  return path;
}

std::string EggGenomePath(std::string_view geneticsDirectory, EggParent parent, int slot) {
  std::string path(geneticsDirectory);
  path += parent == EggParent::kMother ? "mum" : "dad";
  // The slot is used as given, with no range check: the mother's copy for slot 3 is "mum3.gen".
  path += std::to_string(slot);
  path += ".gen";
  return path;
}

}  // namespace quillary
