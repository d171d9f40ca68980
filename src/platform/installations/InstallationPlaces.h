#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files/FileSystem.h"
#include "platform/registry/Registry.h"

// The places where the game may be installed on this machine, each with the registry that would
// hold it: on Windows the system's registry; on Linux the Wine prefixes of plain Wine and of the
// launchers players run the game with, each served by the launcher's own Wine.
namespace quillary {

enum class InstallationKind {
  kWine,
  kSteam,
  kLutris,
  kBottles,
  kPlayOnLinux,
  kHeroic,
  kCrossOver,
  kWindows
};

// "wine", "steam", "lutris", "bottles", "playonlinux", "heroic", "crossover", "windows".
std::string_view KindName(InstallationKind kind);

struct InstallationPlace {
  InstallationKind kind = InstallationKind::kWine;
  std::string prefix;  // the Wine prefix, a path of this machine; empty on Windows
  std::unique_ptr<Registry> registry;
};

// What of the environment the search depends on; read from the process by FromProcess, given
// by tests.
struct HostEnvironment {
  std::string home;
  std::string winePrefix;          // WINEPREFIX: when set, the only place
  std::string temporaryDirectory;  // TMPDIR
  std::string runtimeDirectory;    // XDG_RUNTIME_DIR, where Flatpak shows its sandboxes' /tmp
  static HostEnvironment FromProcess();
};

// Every place in the order the game is looked for, each once, whether or not it holds the game.
std::vector<InstallationPlace> FindInstallationPlaces(const HostEnvironment& environment,
                                                      files::FileSystem& files);

inline std::string_view KindName(InstallationKind kind) {
  switch (kind) {
    case InstallationKind::kWine:
      return "wine";
    case InstallationKind::kSteam:
      return "steam";
    case InstallationKind::kLutris:
      return "lutris";
    case InstallationKind::kBottles:
      return "bottles";
    case InstallationKind::kPlayOnLinux:
      return "playonlinux";
    case InstallationKind::kHeroic:
      return "heroic";
    case InstallationKind::kCrossOver:
      return "crossover";
    case InstallationKind::kWindows:
      break;
  }
  return "windows";
}

}  // namespace quillary
