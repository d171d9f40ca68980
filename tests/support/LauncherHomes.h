#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/installations/InstallationPlaces.h"
#include "support/RealWine.h"

// Home folders laid out as the launchers lay out theirs (INSTALLS.md has the sources), each
// with a real prefix copied from a game template and, where the launcher brings its own Wine,
// the stand-in for it (tests/wine/launcher-wine.sh), which writes down its calls and runs
// Debian's wine.
namespace quillary::support {

enum class Launcher {
  kPlainWine,
  kSteam,
  kSteamFlatpak,
  kLutris,
  kBottles,
  kBottlesFlatpak,
  kPlayOnLinux,
  kHeroic,
  kCrossOver,
};

// Every launcher, in the order the game is looked for in them.
inline constexpr Launcher kEveryLauncher[] = {
    Launcher::kPlainWine,   Launcher::kSteam,   Launcher::kSteamFlatpak,
    Launcher::kLutris,      Launcher::kBottles, Launcher::kBottlesFlatpak,
    Launcher::kPlayOnLinux, Launcher::kHeroic,  Launcher::kCrossOver,
};

// What a launcher's layout holds: the installation it should be found as.
struct LaidOut {
  Launcher launcher;
  InstallationKind kind;
  std::string release;                  // the game template: "1996", "albian" or "albian-user"
  std::filesystem::path prefix;         // canonical
  std::string wine;                     // the Wine program Quillary must use for it
  std::filesystem::path mainDirectory;  // the registered main directory, in the prefix
};

// Homes beside the Wine template, removed with their prefixes (and any Wine of theirs).
class LauncherHomes {
 public:
  // Nothing is made when the game templates are missing (no wine): `ready()` is false.
  LauncherHomes();
  LauncherHomes(const LauncherHomes&) = delete;
  LauncherHomes& operator=(const LauncherHomes&) = delete;
  ~LauncherHomes();

  bool ready() const { return ready_; }
  // A new empty home.
  std::filesystem::path NewHome();
  // Lays out `launcher` in `home`.
  LaidOut Add(Launcher launcher, const std::filesystem::path& home);
  // The prefix copy of an installation laid out here, to start its server and so on.
  WinePrefixCopy& PrefixOf(const LaidOut& laidOut);

 private:
  bool ready_ = false;
  std::filesystem::path root_;
  int homes_ = 0;
  std::vector<std::unique_ptr<WinePrefixCopy>> prefixes_;
};

// What the stand-in at `wine` wrote down, a line per call: "TMPDIR=...|arg|arg...".
std::vector<std::string> StandInCalls(const std::string& wine);

}  // namespace quillary::support
