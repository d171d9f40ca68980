#pragma once

#include <string_view>
#include <vector>

#include "catalogue/GameInstallation.h"
#include "platform/files/FileSystem.h"
#include "platform/installations/InstallationPlaces.h"

// The installations of the game on this machine: the thing Quillary finds, and the player picks
// one of when there are several.
namespace quillary {

struct Installation {
  InstallationKind kind = InstallationKind::kWine;
  std::string prefix;  // empty where there is none (Windows)
  std::unique_ptr<Registry> registry;
  GameRegistration game;
};

// The places whose registry holds the game, in the places' order.
std::vector<Installation> FindInstallations(std::vector<InstallationPlace> places,
                                            files::FileSystem& files);

// The installation whose prefix or main directory is `path` (a trailing separator aside); null
// when none is.
const Installation* FindInstallationAt(const std::vector<Installation>& installations,
                                       std::string_view path);

}  // namespace quillary
