#include "support/LauncherHomes.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <sstream>

#include "support/FileText.h"

namespace quillary::support {
namespace {

namespace fs = std::filesystem;

// The stand-in put where a launcher keeps its Wine.
void InstallStandIn(const fs::path& wine) {
  fs::create_directories(wine.parent_path());
  fs::copy_file(QUILLARY_STAND_IN_WINE, wine, fs::copy_options::overwrite_existing);
  // The mode is set outright, because the copy must be executable to serve as the launcher's Wine.
  fs::permissions(wine, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
}

// The path is relative to the prefix's drive_c; both "albian" and "albian-user" use the second
// one.
std::string MainDirectoryOf(const std::string& release) {
  return release == "1996" ? "Program Files (x86)/Creatures" : "GOG Games/Creatures";
}

}  // namespace

LauncherHomes::LauncherHomes() {
  const auto base = WineTemplatePrefix();
  if (!base) return;
  // All three must exist, because Add dereferences the template it asks for without a check.
  for (const char* release : {"1996", "albian", "albian-user"})
    if (!WineGameTemplate(release)) return;
  fs::create_directories(WineTestDirectory(*base));
  std::string pattern = (WineTestDirectory(*base) / "homes-XXXXXX").string();
  // mkdtemp replaces the X's inside `pattern`, which afterwards holds the real name. `root_` is
  // set only after that, so an early return leaves the destructor nothing to remove.
  if (!::mkdtemp(pattern.data())) return;
  root_ = pattern;
  ready_ = true;
}

LauncherHomes::~LauncherHomes() {
  // Members are destroyed only after this body, so without the explicit clear the tree would be
  // removed while servers still ran in it.
  prefixes_.clear();  // each ends its own Wine
  std::error_code ignored;
  if (!root_.empty()) fs::remove_all(root_, ignored);
}

// The counter goes up first, so the homes are home1, home2 and so on. The canonical path has no
// symbolic links left, so it can be compared with what a search reports.
fs::path LauncherHomes::NewHome() {
  const fs::path home = root_ / ("home" + std::to_string(++homes_));
  fs::create_directories(home);
  return fs::canonical(home);
}

// Compares canonical paths, as Add stores them in `prefix`. The reference outlives later calls of
// Add, since the vector holds pointers and not the copies themselves.
WinePrefixCopy& LauncherHomes::PrefixOf(const LaidOut& laidOut) {
  for (auto& prefix : prefixes_)
    if (fs::canonical(prefix->path()) == laidOut.prefix) return *prefix;
  throw std::runtime_error("no such prefix laid out");
}

LaidOut LauncherHomes::Add(Launcher launcher, const fs::path& home) {
  // These defaults are the plain Wine case; the others change what differs. A bare "wine" is a
  // program to be found through PATH.
  LaidOut out{launcher, InstallationKind::kWine, "1996", {}, "wine", {}};
  fs::path prefix;
  const fs::path steam = home / ".local/share/Steam";
  const fs::path flatpakSteam = home / ".var/app/com.valvesoftware.Steam/.local/share/Steam";
  switch (launcher) {
    case Launcher::kPlainWine:
      prefix = home / ".wine";
      break;
    case Launcher::kSteam: {
      // Library 0 is Steam's own folder; the game is in a second library.
      out.kind = InstallationKind::kSteam;
      out.release = "albian";
      const fs::path library = home / "SteamLibrary";
      // Library 0 lists only app 228980, while 1818340, the number that also names the compatdata
      // folder, is under library 1. A search that stops at Steam's own folder misses the game.
      WriteText(steam / "steamapps/libraryfolders.vdf",
                "\"libraryfolders\"\n{\n\t\"0\"\n\t{\n\t\t\"path\"\t\t\"" + steam.string() +
                    "\"\n\t\t\"apps\"\n\t\t{\n\t\t\t\"228980\"\t\t\"1\"\n\t\t}\n\t}\n\t\"1\"\n\t{\n"
                    "\t\t\"path\"\t\t\"" +
                    library.string() +
                    "\"\n\t\t\"apps\"\n\t\t{\n\t\t\t\"1818340\"\t\t\"1234\"\n\t\t}\n\t}\n}\n");
      const fs::path compatdata = library / "steamapps/compatdata/1818340";
      const fs::path proton = steam / "steamapps/common/Proton 8.0";
      // The font and library paths lie in the same Proton folder as the expected `files/bin/wine`,
      // so they lead to the Wine to use.
      WriteText(compatdata / "config_info", "8.0-105\n" + (proton / "files/share/fonts/").string() +
                                                "\n" + (proton / "files/lib/").string() + "\n");
      prefix = compatdata / "pfx";
      out.wine = (proton / "files/bin/wine").string();
      break;
    }
    case Launcher::kSteamFlatpak: {
      // No libraryfolders.vdf: Steam's own folder is the library; an older Proton's "dist".
      out.kind = InstallationKind::kSteam;
      out.release = "albian-user";
      const fs::path compatdata = flatpakSteam / "steamapps/compatdata/1818340";
      const fs::path proton = flatpakSteam / "steamapps/common/Proton 5.0";
      WriteText(compatdata / "config_info", "5.0-10\n" + (proton / "dist/share/fonts/").string() +
                                                "\n" + (proton / "dist/lib/").string() + "\n");
      prefix = compatdata / "pfx";
      out.wine = (proton / "dist/bin/wine").string();
      break;
    }
    case Launcher::kLutris: {
      out.kind = InstallationKind::kLutris;
      // The prefix is written with "~", which has to be read as this home to arrive at
      // `Games/creatures`. The version is also the name of the runner's folder.
      WriteText(
          home / ".config/lutris/games/creatures-1613659178.yml",
          "game:\n  exe: " + (home / "Games/creatures/drive_c/Creatures/Creatures.exe").string() +
              "\n  prefix: ~/Games/creatures\ngame_slug: creatures\nname: Creatures\n"
              "runner: wine\nslug: creatures\nsystem: {}\nwine:\n  version: "
              "lutris-7.2-2-x86_64\n");
      prefix = home / "Games/creatures";
      out.wine = (home / ".local/share/lutris/runners/wine/lutris-7.2-2-x86_64/bin/wine").string();
      break;
    }
    case Launcher::kBottles:
    case Launcher::kBottlesFlatpak: {
      const bool flatpak = launcher == Launcher::kBottlesFlatpak;
      out.kind = InstallationKind::kBottles;
      out.release = flatpak ? "albian" : "albian-user";
      const fs::path data = flatpak ? home / ".var/app/com.usebottles.bottles/data/bottles"
                                    : home / ".local/share/bottles";
      const std::string runner = flatpak ? "caffe-7.20" : "soda-7.0-9";
      prefix = data / "bottles/Creatures";
      // The runner's name picks the folder under `runners`: with "soda-7.0-9" the Wine is
      // `runners/soda-7.0-9/bin/wine`.
      WriteText(prefix / "bottle.yml",
                "Arch: win64\nCustom_Path: false\nEnvironment: Gaming\n"
                "Name: Creatures\nPath: Creatures\nRunner: " +
                    runner + "\nVersioning: false\n");
      out.wine = (data / "runners" / runner / "bin/wine").string();
      break;
    }
    case Launcher::kPlayOnLinux:
      out.kind = InstallationKind::kPlayOnLinux;
      prefix = home / ".PlayOnLinux/wineprefix/Creatures";
      // The two values together give the Wine's folder: amd64 and 5.0.3 become
      // `linux-amd64/5.0.3`.
      WriteText(prefix / "playonlinux.cfg", "ARCH=amd64\nVERSION=5.0.3\n");
      out.wine = (home / ".PlayOnLinux/wine/linux-amd64/5.0.3/bin/wine").string();
      break;
    case Launcher::kHeroic:
      out.kind = InstallationKind::kHeroic;
      out.release = "albian";
      prefix = home / "Games/Heroic/Prefixes/Creatures/pfx";
      break;
    case Launcher::kCrossOver:
      // CrossOver's Wine is not installed here: it is missing, and must not be stood in for.
      out.kind = InstallationKind::kCrossOver;
      prefix = home / ".cxoffice/Creatures";
      out.wine = "/opt/cxoffice/bin/wine";
      break;
  }
  // The files a launcher wrote into the prefix's folder (bottle.yml, playonlinux.cfg) stay.
  const auto game = WineGameTemplate(out.release);
  prefixes_.push_back(std::make_unique<WinePrefixCopy>(*game, prefix));
  if (out.wine.find('/') != std::string::npos && launcher != Launcher::kCrossOver)
    InstallStandIn(out.wine);
  // fs::canonical needs an existing path, so this must come after the copy. The main directory is
  // appended afterwards and need not exist.
  out.prefix = fs::canonical(prefix);
  out.mainDirectory = fs::canonical(prefix / "drive_c") / MainDirectoryOf(out.release);
  return out;
}

std::vector<std::string> StandInCalls(const std::string& wine) {
  std::vector<std::string> calls;
  std::istringstream log(ReadText(fs::path(wine).parent_path() / "calls.log"));
  for (std::string line; std::getline(log, line);) calls.push_back(line);
  return calls;
}

}  // namespace quillary::support
