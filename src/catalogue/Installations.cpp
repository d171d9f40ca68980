/*
 * Turns candidate places into installations by looking up the game in each one's registry, and
 * finds one again by path. Each result takes over its place's registry.
 */
#include "catalogue/Installations.h"

namespace quillary {
namespace {

// Stops at one character, so the root "/" stays itself instead of becoming empty.
std::string_view WithoutTrailingSeparators(std::string_view path) {
  while (path.size() > 1 && (path.back() == '/' || path.back() == '\\')) path.remove_suffix(1);
  return path;
}

}  // namespace

std::vector<Installation> FindInstallations(std::vector<InstallationPlace> places,
                                            files::FileSystem& files) {
  std::vector<Installation> installations;
  for (auto& place : places) {
    if (!place.registry) continue;
    auto game = FindGameRegistration(*place.registry, files);
    if (!game) continue;
    // The registry is moved only after the lookup above has used it.
    installations.push_back(
        {place.kind, std::move(place.prefix), std::move(place.registry), std::move(*game)});
  }
  return installations;
}

const Installation* FindInstallationAt(const std::vector<Installation>& installations,
                                       std::string_view path) {
  const std::string_view wanted = WithoutTrailingSeparators(path);
  if (wanted.empty()) return nullptr;
  for (const auto& installation : installations) {
    // Paths are compared exactly, case included. The pointer returned lasts only while the vector
    // is left unchanged.
    if (!installation.prefix.empty() && WithoutTrailingSeparators(installation.prefix) == wanted)
      return &installation;
    if (WithoutTrailingSeparators(installation.game.directories.mainDirectory) == wanted)
      return &installation;
  }
  return nullptr;
}

}  // namespace quillary
