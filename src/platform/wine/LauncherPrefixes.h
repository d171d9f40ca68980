#pragma once

#include <filesystem>
#include <vector>

#include "platform/files/FileSystem.h"
#include "platform/installations/InstallationPlaces.h"
#include "platform/wine/WineServer.h"

// The Wine prefixes of plain Wine and of the launchers that players run the game with, each with
// the Wine that serves it. The layouts are the launchers' own (as their sources and documents
// give them); where one is not known for certain, it says so here.
namespace quillary::wine {

struct LauncherPrefix {
  InstallationKind kind = InstallationKind::kWine;
  std::filesystem::path prefix;  // made canonical, so that a prefix reached twice counts once
  WineCommand wine;
};

// In the order the game is looked for: ~/.wine; Steam's Proton prefixes in every library of
// every Steam (native, ~/.steam/steam, Flatpak); Lutris' games; Bottles' bottles (native, then
// Flatpak); PlayOnLinux's prefixes; Heroic's; CrossOver's bottles. Only directories that exist;
// each prefix once, as the first launcher that names it.
std::vector<LauncherPrefix> FindLauncherPrefixes(const HostEnvironment& environment,
                                                 files::FileSystem& files);

// The place for `prefix`: the launcher prefix it is, or else a plain one served by `wine` from
// PATH.
LauncherPrefix PrefixAt(const std::filesystem::path& prefix,
                        const std::vector<LauncherPrefix>& launchers);

}  // namespace quillary::wine
