#include "catalogue/GameInstallation.h"

namespace quillary {

GameDirectories ReadGameDirectories(Registry& registry) {
  GameDirectories directories;
  if (auto key = registry.OpenKey(kGameKey)) {
    directories.mainDirectory = key->QueryValue(kMainDirectoryValue);
    directories.geneticsDirectory = key->QueryValue(kGeneticsDirectoryValue);
  }  // the key is closed here
  if (!directories.mainDirectory.empty())
    directories.mainDirectory = registry.HostPath(directories.mainDirectory);
  if (!directories.geneticsDirectory.empty())
    directories.geneticsDirectory = registry.HostPath(directories.geneticsDirectory);
  return directories;
}

bool IsSafeGenomeIdentifier(std::string_view id) {
  if (id == "." || id == "..") return false;
  for (const char c : id) {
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
  path += std::to_string(slot);
  path += ".gen";
  return path;
}

}  // namespace quillary
