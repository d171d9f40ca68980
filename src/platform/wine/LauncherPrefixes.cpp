/*
 * Finds the Wine prefixes that a user's launchers keep below the home directory, and the Wine
 * command that belongs to each. Small parsers read the launchers' configuration, Finder turns it
 * into prefixes and commands, and Add drops what is not a directory or is already known.
 * FindInstallationPlaces then wraps the results in registries, either for all of these prefixes or
 * for the single one that the environment names.
 */
#include "platform/wine/LauncherPrefixes.h"

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "platform/wine/WinePrefixRegistry.h"

namespace quillary::wine {
namespace {

namespace fs = std::filesystem;

// Configuration files of a launcher are small; anything larger is not one.
constexpr std::size_t kMaxConfigSize = 1u << 20;

std::optional<std::string> ReadText(files::FileSystem& files, const fs::path& path) {
  const auto bytes = files.ReadRegularFile(path.string(), kMaxConfigSize);
  if (!bytes) return std::nullopt;
  return std::string(reinterpret_cast<const char*>(bytes->data.get()), bytes->size);
}

// The directories in `directory`, by name, so that the order does not hang on the disk's.
std::vector<fs::path> Subdirectories(files::FileSystem& files, const fs::path& directory) {
  std::vector<fs::path> found;
  const auto listing = files.ListDirectory(directory.string());
  // A directory that cannot be listed counts as an empty one, so a launcher that is not installed
  // simply adds no prefixes.
  if (!listing) return found;
  for (const auto& entry : listing->entries)
    if (entry.isDirectory) found.push_back(directory / entry.name);
  std::sort(found.begin(), found.end());
  return found;
}

// The lines are views into `text`, which must outlive them. A closing line break adds no empty
// line: "a\r\nb\n" gives "a" and "b".
std::vector<std::string_view> Lines(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const auto end = text.find('\n');
    std::string_view line = text.substr(0, end);
    if (line.ends_with('\r')) line.remove_suffix(1);
    lines.push_back(line);
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return lines;
}

std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

// A YAML scalar as the launchers write them: plain, or in single or double quotes.
std::string Unquoted(std::string_view value) {
  value = Trimmed(value);
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
      value.back() == value.front())
    return std::string(value.substr(1, value.size() - 2));
  return std::string(value);
}

// `key: value` in the mapping `section` of a simple YAML file (`section` empty for the top
// level), as Lutris and Bottles write theirs: one level of indentation, no flow style.
std::optional<std::string> YamlValue(std::string_view text, std::string_view section,
                                     std::string_view key) {
  // The section that indented lines belong to at this point; empty before the first one and after
  // a top-level key that has a value of its own.
  std::string_view current;
  for (const std::string_view line : Lines(text)) {
    if (Trimmed(line).empty() || Trimmed(line).starts_with('#')) continue;
    const bool indented = line.front() == ' ' || line.front() == '\t';
    const std::string_view content = Trimmed(line);
    // Only the first colon splits the line, so a value may hold others.
    const auto colon = content.find(':');
    if (colon == std::string_view::npos) continue;
    const std::string_view name = content.substr(0, colon);
    const std::string_view value = content.substr(colon + 1);
    if (!indented) {
      // A top-level key with nothing after its colon opens a section. After "game:", the line "
      // prefix: /x" is read with `current` at "game", so section "game" and key "prefix" give
      // "/x". The first match wins, and may be an empty string, which callers check for apart from
      // a missing key.
      current = Trimmed(value).empty() ? name : std::string_view();
      if (section.empty() && name == key) return Unquoted(value);
      continue;
    }
    if (!section.empty() && current == section && name == key) return Unquoted(value);
  }
  return std::nullopt;
}

// `KEY=value` lines, as PlayOnLinux writes playonlinux.cfg.
std::optional<std::string> ShellValue(std::string_view text, std::string_view key) {
  for (const std::string_view line : Lines(text)) {
    const std::string_view content = Trimmed(line);
    // The size is compared first so that the character after the key exists, and the "=" is
    // required there so that "VERSIONS=1" is not taken for "VERSION".
    if (content.size() > key.size() && content.starts_with(key) && content[key.size()] == '=')
      return Unquoted(content.substr(key.size() + 1));
  }
  return std::nullopt;
}

// The quoted strings of a Valve KeyValues file (libraryfolders.vdf), in order, unescaped.
std::vector<std::string> VdfStrings(std::string_view text) {
  // Keys and values come out in one flat list, and what stands between the quotes, braces
  // included, is passed over: "0" { "path" "/mnt/a" } gives 0, path and /mnt/a.
  std::vector<std::string> strings;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '"') continue;
    std::string value;
    for (++i; i < text.size() && text[i] != '"'; ++i) {
      // The character after a backslash is taken as it stands, so an escaped quote does not end
      // the string and a doubled backslash becomes one.
      if (text[i] == '\\' && i + 1 < text.size()) ++i;
      value += text[i];
    }
    strings.push_back(std::move(value));
  }
  return strings;
}

// The libraries a Steam lists: "path" values, or, in the older format, numbered entries whose
// value is the path itself.
std::vector<fs::path> SteamLibraries(std::string_view vdf) {
  std::vector<fs::path> libraries;
  const auto strings = VdfStrings(vdf);
  // The flat list does not tell keys from values, so each string is tried as a key with the next
  // as its value. For 0, path, /mnt/a the pair "0" and "path" fails, as "path" does not start with
  // a slash; the next pair matches, and the extra step then passes its value.
  for (std::size_t i = 0; i + 1 < strings.size(); ++i) {
    const std::string& key = strings[i];
    const std::string& value = strings[i + 1];
    const bool numbered = !key.empty() && key.find_first_not_of("0123456789") == std::string::npos;
    if ((key == "path" || (numbered && value.starts_with('/'))) && value.starts_with('/')) {
      libraries.emplace_back(value);
      ++i;
    }
  }
  return libraries;
}

// The Proton that a compatdata folder was last run with: config_info's second line is its fonts
// folder (<dist>/share/fonts/), its third its library folder (<dist>/lib/), where <dist> is
// "files" in today's Proton and "dist" in older ones; the Wine is <dist>/bin/wine.
WineCommand ProtonWine(files::FileSystem& files, const fs::path& compatdata) {
  const fs::path info = compatdata / "config_info";
  if (const auto text = ReadText(files, info)) {
    const auto lines = Lines(*text);
    // Index 1 is the second line and index 2 the third; the first of them with a known ending
    // decides. "/p/files/share/fonts/" loses its slash and then its tail, which leaves "/p/files"
    // and gives "/p/files/bin/wine".
    for (std::size_t n = 1; n < lines.size() && n < 3; ++n) {
      std::string_view folder = Trimmed(lines[n]);
      while (folder.ends_with('/')) folder.remove_suffix(1);
      for (const std::string_view tail : {"/share/fonts", "/lib64", "/lib"}) {
        if (folder.size() > tail.size() && folder.ends_with(tail)) {
          WineCommand wine;
          wine.program =
              (fs::path(folder.substr(0, folder.size() - tail.size())) / "bin" / "wine").string();
          return wine;
        }
      }
    }
  }
  // No Proton is named: there is no Wine to ask, and none other may stand in.
  WineCommand none;
  // A WineCommand left as it was built means the Wine on PATH, so this one gets a program text
  // that says what is lacking instead.
  none.program = (compatdata / "config_info").string() + " (which names no Proton)";
  return none;
}

WineCommand WineAt(const fs::path& program) {
  WineCommand wine;
  wine.program = program.string();
  return wine;
}

fs::path ExpandHome(std::string_view path, const fs::path& home) {
  if (path == "~") return home;
  // The slash is cut off along with the tilde, because joining `home` with an absolute path would
  // drop `home`. A form such as "~name/x" is not expanded.
  if (path.starts_with("~/")) return home / path.substr(2);
  return fs::path(path);
}

// Collects the prefixes of one launcher after another in `found_`. The order of the calls matters,
// since Add keeps the first entry for a directory and ignores later ones. Find moves the list out,
// so a Finder serves for one search.
class Finder {
 public:
  Finder(const HostEnvironment& environment, files::FileSystem& files)
      : home_(environment.home), files_(files) {}

  std::vector<LauncherPrefix> Find() {
    // Comes first, so that ~/.wine stays a plain Wine prefix even when a launcher's configuration
    // names the same directory.
    Add(InstallationKind::kWine, home_ / ".wine", WineCommand{});
    Steam();
    Lutris();
    Bottles();
    PlayOnLinux();
    Heroic();
    CrossOver();
    return std::move(found_);
  }

 private:
  void Add(InstallationKind kind, const fs::path& prefix, WineCommand wine) {
    std::error_code error;
    if (!fs::is_directory(prefix, error)) return;
    // Resolves symbolic links, so that a directory reached by two routes is listed once. It also
    // gives PrefixAt a form it can compare with.
    const fs::path canonical = fs::canonical(prefix, error);
    if (error) return;
    for (const auto& known : found_)
      if (known.prefix == canonical) return;
    found_.push_back({kind, canonical, std::move(wine)});
  }

  void Steam() {
    std::vector<fs::path> libraries;
    for (const fs::path& root : {home_ / ".local/share/Steam", home_ / ".steam/steam",
                                 home_ / ".var/app/com.valvesoftware.Steam/.local/share/Steam"}) {
      std::error_code error;
      if (!fs::is_directory(root, error)) continue;
      // The root is a library itself, whether or not its libraryfolders.vdf can be read. When the
      // file lists it again, or two roots are links to the same place, Add drops the repeats.
      libraries.push_back(root);
      if (const auto vdf = ReadText(files_, root / "steamapps" / "libraryfolders.vdf"))
        for (auto& library : SteamLibraries(*vdf)) libraries.push_back(std::move(library));
    }
    for (const auto& library : libraries) {
      for (const auto& compatdata : Subdirectories(files_, library / "steamapps" / "compatdata")) {
        std::error_code error;
        // Tested before ProtonWine, so that no configuration is read for a folder that holds no
        // prefix.
        if (!fs::is_directory(compatdata / "pfx", error)) continue;
        Add(InstallationKind::kSteam, compatdata / "pfx", ProtonWine(files_, compatdata));
      }
    }
  }

  void Lutris() {
    const fs::path runners = home_ / ".local/share/lutris/runners/wine";
    const auto games = files_.ListDirectory((home_ / ".config/lutris/games").string());
    if (!games) return;
    std::vector<std::string> names;
    for (const auto& entry : games->entries)
      if (!entry.isDirectory && entry.name.ends_with(".yml")) names.push_back(entry.name);
    // Sorted because of Add's rule: when two games share a prefix, the one whose file name sorts
    // first decides which Wine serves it, on every run.
    std::sort(names.begin(), names.end());
    for (const auto& name : names) {
      const auto text = ReadText(files_, home_ / ".config/lutris/games" / name);
      if (!text) continue;
      const auto prefix = YamlValue(*text, "game", "prefix");
      if (!prefix || prefix->empty()) continue;
      const auto version = YamlValue(*text, "wine", "version");
      WineCommand wine;  // "system" is the Wine on PATH
      // A named version selects its runner; "system" or an empty value leaves the command as
      // built; only a missing key leads to the guess below.
      if (version && !version->empty() && *version != "system") {
        wine = WineAt(runners / *version / "bin" / "wine");
      } else if (!version) {
        // Unverified: a game that names no version runs with Lutris' default, taken here to be
        // the newest runner installed.
        const auto installed = Subdirectories(files_, runners);
        if (!installed.empty()) wine = WineAt(installed.back() / "bin" / "wine");
      }
      Add(InstallationKind::kLutris, ExpandHome(*prefix, home_), std::move(wine));
    }
  }

  void Bottles() {
    for (const fs::path& data :
         {home_ / ".local/share/bottles", home_ / ".var/app/com.usebottles.bottles/data/bottles"}) {
      for (const auto& bottle : Subdirectories(files_, data / "bottles")) {
        WineCommand wine;
        // A bottle whose file cannot be read, or names no runner, is still added, with the Wine on
        // PATH. A named runner is looked for below the same `data` as the bottle, so the two data
        // folders do not mix.
        const auto text = ReadText(files_, bottle / "bottle.yml");
        const auto runner = text ? YamlValue(*text, "", "Runner") : std::nullopt;
        // "sys-..." runners are the system's Wine.
        if (runner && !runner->empty() && !runner->starts_with("sys-"))
          wine = WineAt(data / "runners" / *runner / "bin" / "wine");
        Add(InstallationKind::kBottles, bottle, std::move(wine));
      }
    }
  }

  void PlayOnLinux() {
    const fs::path root = home_ / ".PlayOnLinux";
    for (const auto& prefix : Subdirectories(files_, root / "wineprefix")) {
      WineCommand wine;
      const auto text = ReadText(files_, prefix / "playonlinux.cfg");
      const auto version = text ? ShellValue(*text, "VERSION") : std::nullopt;
      // Chooses the folder of the Wine build: "amd64" means "linux-amd64", and anything else, or
      // no entry, means "linux-x86". VERSION=4.0 with ARCH=amd64 gives
      // wine/linux-amd64/4.0/bin/wine below `root`.
      const auto arch = text ? ShellValue(*text, "ARCH") : std::nullopt;
      // No version is the system's Wine.
      if (version && !version->empty() && *version != "System")
        wine = WineAt(root / "wine" / ("linux-" + (arch && *arch == "amd64" ? *arch : "x86")) /
                      *version / "bin" / "wine");
      Add(InstallationKind::kPlayOnLinux, prefix, std::move(wine));
    }
  }

  void Heroic() {
    // Unverified: the Wine is chosen in Heroic's settings, which are not read here; the Wine on
    // PATH serves these prefixes.
    for (const auto& game : Subdirectories(files_, home_ / "Games/Heroic/Prefixes")) {
      std::error_code error;
      // The prefix is the "pfx" folder inside the game's own when there is one, as in Steam's
      // compatdata, and otherwise the game's folder itself.
      Add(InstallationKind::kHeroic, fs::is_directory(game / "pfx", error) ? game / "pfx" : game,
          WineCommand{});
    }
  }

  void CrossOver() {
    // Unverified: CrossOver's Wine finds the bottle by its name.
    for (const auto& bottle : Subdirectories(files_, home_ / ".cxoffice")) {
      WineCommand wine = WineAt("/opt/cxoffice/bin/wine");
      // The bottle is named by its folder alone, without the path: ~/.cxoffice/Games gives
      // "--bottle Games".
      wine.leadingArgs = {"--bottle", bottle.filename().string()};
      Add(InstallationKind::kCrossOver, bottle, std::move(wine));
    }
  }

  fs::path home_;
  files::FileSystem& files_;
  std::vector<LauncherPrefix> found_;
};

}  // namespace

std::vector<LauncherPrefix> FindLauncherPrefixes(const HostEnvironment& environment,
                                                 files::FileSystem& files) {
  // With an empty home the paths above would be relative, and the search would run in the current
  // directory.
  if (environment.home.empty()) return {};
  return Finder(environment, files).Find();
}

LauncherPrefix PrefixAt(const fs::path& prefix, const std::vector<LauncherPrefix>& launchers) {
  std::error_code error;
  // Works for a prefix that does not exist yet, too, as only the part that exists is resolved. A
  // match returns the launcher's own entry, and so keeps its kind and its Wine; without one, or on
  // an error, the prefix counts as plain Wine's.
  const fs::path canonical = fs::weakly_canonical(prefix, error);
  for (const auto& launcher : launchers)
    if (!error && launcher.prefix == canonical) return launcher;
  return {InstallationKind::kWine, error ? prefix : canonical, WineCommand{}};
}

}  // namespace quillary::wine

namespace quillary {
namespace {

// An unset variable and an empty one both come out empty, and the callers treat them alike.
std::string Variable(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

}  // namespace

HostEnvironment HostEnvironment::FromProcess() {
  return {Variable("HOME"), Variable("WINEPREFIX"), Variable("TMPDIR"),
          Variable("XDG_RUNTIME_DIR")};
}

std::vector<InstallationPlace> FindInstallationPlaces(const HostEnvironment& environment,
                                                      files::FileSystem& files) {
  wine::ServerLocations servers;
  // Set only when the environment gives one, so that the default of ServerLocations otherwise
  // stays in force.
  if (!environment.temporaryDirectory.empty())
    servers.temporaryDirectory = environment.temporaryDirectory;
  servers.runtimeDirectory = environment.runtimeDirectory;

  // Searched even when the environment names a prefix, since PrefixAt needs the list to find the
  // Wine that belongs to it.
  const auto launchers = wine::FindLauncherPrefixes(environment, files);
  std::vector<wine::LauncherPrefix> chosen;
  if (!environment.winePrefix.empty())
    chosen.push_back(wine::PrefixAt(environment.winePrefix, launchers));
  else
    chosen = launchers;

  std::vector<InstallationPlace> places;
  // Not const, because the command is moved out of each entry; the kind and the prefix are still
  // read after that.
  for (auto& launcher : chosen) {
    WinePrefixRegistry::Options options(files);
    options.wine = std::move(launcher.wine);
    options.servers = servers;
    places.push_back({launcher.kind, launcher.prefix.string(),
                      std::make_unique<WinePrefixRegistry>(launcher.prefix, std::move(options))});
  }
  return places;
}

}  // namespace quillary
