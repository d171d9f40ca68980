#include "platform/wine/WinePrefixRegistry.h"

#include <unistd.h>

#include <ctime>

#include "platform/files/FileSystem.h"
#include "platform/wine/WineRegistryFile.h"
#include "text/CaseFold.h"

namespace quillary {
namespace {

namespace fs = std::filesystem;

// The file that holds a root's keys.
fs::path RegistryFileOf(const fs::path& prefix, RegistryRoot root) {
  return prefix / (root == RegistryRoot::kLocalMachine ? "system.reg" : "user.reg");
}

// The key as a 32-bit program finds it in the file. HKEY_CURRENT_USER's Software is one key for
// both kinds of program.
std::optional<wine::KeyMatch> FindInFile(const wine::RegistryFile& file, RegistryRoot root,
                                         std::string_view path) {
  if (root == RegistryRoot::kLocalMachine) return file.FindKeyFor32BitProgram(path);
  if (const auto* key = file.FindKey(path)) return wine::KeyMatch{key, wine::View::kOnly};
  return std::nullopt;
}

// The views a 32-bit program may find a key of `root` in, in order.
std::vector<wine::View> ViewsOf(RegistryRoot root, wine::Architecture architecture) {
  if (root == RegistryRoot::kLocalMachine && architecture == wine::Architecture::kWin64)
    return {wine::View::k32Bit, wine::View::k64Bit};
  return {wine::View::kOnly};
}

// The `reg` tool's option for the view a key was found in.
std::vector<std::string> ViewOption(wine::View view) {
  switch (view) {
    case wine::View::k32Bit:
      return {"/reg:32"};
    case wine::View::k64Bit:
      return {"/reg:64"};
    case wine::View::kOnly:
      break;
  }
  return {};
}

std::string ToolKeyName(RegistryRoot root, std::string_view path) {
  return std::string(RootName(root)) + "\\" + std::string(path);
}

// The line of `name` in the output of `reg query KEY /v NAME`: "    NAME    TYPE    DATA", past
// the name; nothing when there is none.
std::optional<std::string_view> ValueLine(std::string_view output, std::string_view name) {
  constexpr std::string_view kGap = "    ";
  while (!output.empty()) {
    const auto newline = output.find('\n');
    std::string_view line = output.substr(0, newline);
    output = newline == std::string_view::npos ? std::string_view() : output.substr(newline + 1);
    if (line.ends_with('\r')) line.remove_suffix(1);
    if (!line.starts_with(kGap)) continue;
    line.remove_prefix(kGap.size());
    if (line.size() < name.size() || !EqualsNoCase(line.substr(0, name.size()), name)) continue;
    line.remove_prefix(name.size());
    if (!line.starts_with(kGap)) continue;
    line.remove_prefix(kGap.size());
    return line;
  }
  return std::nullopt;
}

// The data of a string value in that output. Only ASCII data is taken: the tool writes other
// characters in the console's code page, which is not ours to guess.
std::optional<std::string> ParseQueryOutput(std::string_view output, std::string_view name) {
  constexpr std::string_view kGap = "    ";
  const auto line = ValueLine(output, name);
  if (!line) return std::nullopt;
  const auto typeEnd = line->find(kGap);
  const std::string_view type = line->substr(0, typeEnd);
  if (type != "REG_SZ" && type != "REG_EXPAND_SZ") return std::nullopt;
  const std::string_view data =
      typeEnd == std::string_view::npos ? std::string_view() : line->substr(typeEnd + kGap.size());
  for (const char c : data)
    if (static_cast<unsigned char>(c) >= 0x80) return std::nullopt;
  return std::string(data);
}

// The keys that `reg query KEY /s` lists below `path` ("HKEY_LOCAL_MACHINE\Software\..." lines),
// each with `path` as the caller spelled it in front.
std::vector<std::string> ParseKeyListing(std::string_view output, std::string_view path) {
  std::vector<std::string> keys;
  while (!output.empty()) {
    const auto newline = output.find('\n');
    std::string_view line = output.substr(0, newline);
    output = newline == std::string_view::npos ? std::string_view() : output.substr(newline + 1);
    if (line.ends_with('\r')) line.remove_suffix(1);
    if (!line.starts_with("HKEY_")) continue;
    const auto rootEnd = line.find('\\');
    if (rootEnd == std::string_view::npos) continue;
    const std::string_view key = line.substr(rootEnd + 1);
    if (key.size() <= path.size() + 1 || key[path.size()] != '\\' ||
        !EqualsNoCase(key.substr(0, path.size()), path))
      continue;
    keys.push_back(std::string(path) + std::string(key.substr(path.size())));
  }
  return keys;
}

constexpr std::string_view kCloseTheGame = ": close the game, then lay the eggs again.";

}  // namespace

class WinePrefixRegistry::Key final : public RegistryKey {
 public:
  Key(const WinePrefixRegistry& registry, RegistryRoot root, std::string path, wine::View view,
      std::optional<wine::RegistryKeyEntry> entry)
      : registry_(registry),
        root_(root),
        path_(std::move(path)),
        view_(view),
        entry_(std::move(entry)) {
    // Opened through the server: it has just said the key is there.
    if (!entry_) confirmedAt_ = std::chrono::steady_clock::now();
  }

  std::string QueryValue(std::string_view name) override {
    // A running server may hold a value newer than its last save.
    if (const auto probe = registry_.ProbeForReading(); registry_.CanAsk(probe)) {
      if (auto value = QueryThroughServer(name, probe)) {
        return value->size() + 1 > kRegistryValueBufferSize ? std::string() : std::move(*value);
      }
    }
    const auto* found = FileValue(name);
    if (!found || found->dataSize > kRegistryValueBufferSize) return {};
    return found->text;
  }

  bool HasValue(std::string_view name) override {
    if (const auto probe = registry_.ProbeForReading(); registry_.CanAsk(probe)) {
      const auto output = Reg({"query", KeyName(), "/v", std::string(name)}, probe);
      if (output) return ValueLine(*output, name).has_value();
    }
    return FileValue(name) != nullptr;
  }

  RegistryWrite SetStringValue(std::string_view name, std::string_view text) override {
    const auto probe = registry_.ProbeServer();
    switch (probe.state) {
      case wine::ServerState::kRunning:
        return WriteThroughServer(name, text, probe);
      case wine::ServerState::kUnknown:
        return RegistryWrite::Failed("Quillary cannot tell whether the game is running (" +
                                     probe.reason + ")" + std::string(kCloseTheGame));
      case wine::ServerState::kStopped:
        break;
    }
    if (auto written = WriteFile(name, text); !written) return written;
    // A server that started meanwhile read the old file, and would write it back.
    const auto after = registry_.ProbeServer();
    switch (after.state) {
      case wine::ServerState::kStopped:
        return RegistryWrite::Done();
      case wine::ServerState::kRunning:
        return WriteThroughServer(name, text, after);
      case wine::ServerState::kUnknown:
        break;
    }
    return RegistryWrite::Failed(
        "the game's Wine may have started while the egg order was "
        "written (" +
        after.reason + ")" + std::string(kCloseTheGame));
  }

 private:
  std::string KeyName() const { return ToolKeyName(root_, path_); }

  std::optional<std::string> Reg(std::vector<std::string> args,
                                 const wine::ServerProbe& probe) const {
    args.insert(args.begin(), "reg");
    for (auto& option : ViewOption(view_)) args.push_back(std::move(option));
    return wine::RunWine(registry_.options_.wine, registry_.prefix_, args,
                         probe.temporaryDirectory);
  }

  std::optional<std::string> QueryThroughServer(std::string_view name,
                                                const wine::ServerProbe& probe) const {
    const auto output = Reg({"query", KeyName(), "/v", std::string(name)}, probe);
    if (!output) return std::nullopt;
    return ParseQueryOutput(*output, name);
  }

  // The value as the file holds it; the file is read now for a key found through a server.
  const wine::RegistryValue* FileValue(std::string_view name) {
    if (!entry_) {
      const auto file = registry_.LoadFile(root_);
      const auto match = file ? FindInFile(*file, root_, path_) : std::nullopt;
      if (!match) return nullptr;
      entry_ = *match->key;
    }
    return wine::RegistryFile::FindValue(*entry_, name);
  }

  RegistryWrite WriteThroughServer(std::string_view name, std::string_view text,
                                   const wine::ServerProbe& probe) const {
    if (!probe.Reachable())
      return RegistryWrite::Failed("the game is running, and " + probe.reason +
                                   std::string(kCloseTheGame));
    const auto& wine = registry_.options_.wine;
    if (!wine::WineIsPresent(wine))
      return RegistryWrite::Failed("the game is running, and the Wine that runs it (" +
                                   wine.program + ") is missing" + std::string(kCloseTheGame));
    // Wine runs a prefix only for its owner; anyone else's `reg` fails, and must not be tried.
    const auto owner = wine::PrefixOwner(registry_.prefix_);
    if (!owner || *owner != ::geteuid())
      return RegistryWrite::Failed(
          "the game is running in a Wine prefix of another user, which only that user's Wine "
          "can reach.");
    // `reg add` creates a missing key: make sure it is there, in the view it was found in,
    // unless the server said so a moment ago (as long ago as a check would be).
    const bool justConfirmed =
        confirmedAt_ && std::chrono::steady_clock::now() - *confirmedAt_ < kProbeLifetime;
    if (!justConfirmed && !Reg({"query", KeyName()}, probe))
      return RegistryWrite::Failed("the game's running Wine no longer has the Hatchery's key.");
    if (!Reg({"add", KeyName(), "/v", std::string(name), "/t", "REG_SZ", "/d", std::string(text),
              "/f"},
             probe) ||
        QueryThroughServer(name, probe) != text)
      return RegistryWrite::Failed("Wine's reg tool (" + wine.program +
                                   ") could not write it through the game's running Wine.");
    return RegistryWrite::Done();
  }

  RegistryWrite WriteFile(std::string_view name, std::string_view text) const {
    const fs::path path = RegistryFileOf(registry_.prefix_, root_);
    // Read afresh: the file may have changed since the key was opened.
    const auto file = registry_.LoadFile(root_);
    if (!file) return RegistryWrite::Failed(path.string() + " could not be read.");
    const auto match = FindInFile(*file, root_, path_);
    if (!match)
      return RegistryWrite::Failed("the Hatchery's key is no longer in " + path.string() + ".");
    const auto edited = file->WithStringValue(*match->key, name, text, std::time(nullptr));
    if (!edited)
      return RegistryWrite::Failed(path.string() +
                                   " holds lines whose reading by Wine is in doubt; it was left "
                                   "as it is.");
    if (const auto replaced = registry_.options_.files.ReplaceFileContents(
            path.string(), *edited, registry_.options_.beforeReplace);
        !replaced)
      return RegistryWrite::Failed(files::Describe(replaced.error()));
    return RegistryWrite::Done();
  }

  const WinePrefixRegistry& registry_;
  RegistryRoot root_;
  std::string path_;  // as the caller named it; the file may hold it under Wow6432Node
  wine::View view_;
  std::optional<wine::RegistryKeyEntry> entry_;  // from the file; none when found through a server
  std::optional<std::chrono::steady_clock::time_point> confirmedAt_;
};

WinePrefixRegistry::WinePrefixRegistry(fs::path prefix, Options options)
    : prefix_(std::move(prefix)), options_(std::move(options)) {}

wine::ServerProbe WinePrefixRegistry::ProbeServer() const {
  auto probe = wine::ProbeServer(options_.files, prefix_, options_.servers);
  lastProbe_ = probe;
  lastProbeAt_ = std::chrono::steady_clock::now();
  return probe;
}

wine::ServerProbe WinePrefixRegistry::ProbeForReading() const {
  if (lastProbe_ && std::chrono::steady_clock::now() - lastProbeAt_ < kProbeLifetime)
    return *lastProbe_;
  return ProbeServer();
}

std::shared_ptr<const wine::RegistryFile> WinePrefixRegistry::LoadFile(
    RegistryRoot root, std::string_view keyPath) const {
  const auto bytes = options_.files.ReadRegularFile(RegistryFileOf(prefix_, root).string(),
                                                    wine::kMaxRegistryFileSize);
  if (!bytes) return nullptr;
  const std::string_view text(reinterpret_cast<const char*>(bytes->data.get()), bytes->size);
  CachedFile& cached = files_[root == RegistryRoot::kLocalMachine ? 0 : 1];
  if (cached.parsed && cached.bytes == text) return cached.parsed;
  // Most prefixes (a Steam library holds one per game) hold nothing of the game's: a key whose
  // name is nowhere in the file is not worth a parse of it.
  if (!keyPath.empty() && !wine::RegistryFile::MayHoldKey(text, keyPath)) return nullptr;
  auto parsed = wine::RegistryFile::Parse(std::string(text));
  if (!parsed) return nullptr;
  cached = {std::string(text), std::make_shared<const wine::RegistryFile>(std::move(*parsed))};
  return cached.parsed;
}

bool WinePrefixRegistry::CanAsk(const wine::ServerProbe& probe) const {
  // Wine runs a prefix only for its owner: anyone else's `reg` fails.
  const auto owner = wine::PrefixOwner(prefix_);
  return probe.Reachable() && owner && *owner == ::geteuid() && wine::WineIsPresent(options_.wine);
}

std::unique_ptr<RegistryKey> WinePrefixRegistry::OpenKey(RegistryRoot root, std::string_view path) {
  // While a server runs, it alone knows the keys made since its last save.
  const auto probe = ProbeForReading();
  const bool ask = CanAsk(probe);
  const auto file = LoadFile(root, ask ? std::string_view() : path);
  if (!file) return nullptr;  // no prefix, none that Wine would read, or no such key in it
  if (ask) {
    for (const wine::View view : ViewsOf(root, file->architecture())) {
      std::vector<std::string> args = {"reg", "query", ToolKeyName(root, path)};
      for (auto& option : ViewOption(view)) args.push_back(std::move(option));
      if (wine::RunWine(options_.wine, prefix_, args, probe.temporaryDirectory))
        return std::make_unique<Key>(*this, root, std::string(path), view, std::nullopt);
    }
    return nullptr;
  }
  const auto match = FindInFile(*file, root, path);
  if (!match) return nullptr;
  return std::make_unique<Key>(*this, root, std::string(path), match->view, *match->key);
}

std::vector<std::string> WinePrefixRegistry::KeysBelow(RegistryRoot root, std::string_view path) {
  const auto probe = ProbeForReading();
  const bool ask = CanAsk(probe);
  const auto file = LoadFile(root, ask ? std::string_view() : path);
  if (!file) return {};
  if (ask) {
    for (const wine::View view : ViewsOf(root, file->architecture())) {
      std::vector<std::string> args = {"reg", "query", ToolKeyName(root, path), "/s"};
      for (auto& option : ViewOption(view)) args.push_back(std::move(option));
      if (const auto output = wine::RunWine(options_.wine, prefix_, args, probe.temporaryDirectory))
        return ParseKeyListing(*output, path);
    }
    return {};
  }
  return root == RegistryRoot::kLocalMachine ? file->KeysBelowFor32BitProgram(path)
                                             : file->KeysBelow(path);
}

std::string WinePrefixRegistry::HostPath(std::string_view windowsPath) {
  if (windowsPath.size() < 2 || windowsPath[1] != ':') return {};
  const char letter = static_cast<char>(FoldCase(static_cast<unsigned char>(windowsPath[0])));
  if (letter < 'a' || letter > 'z') return {};

  files::FileSystem& files = options_.files;
  auto isDirectory = [&](const fs::path& path) {
    return files.ListDirectory(path.string()).has_value();
  };
  fs::path drive = prefix_ / "dosdevices" / (std::string(1, letter) + ":");
  if (!isDirectory(drive)) {
    // A prefix without dosdevices/ still has its C: drive.
    if (letter != 'c' || !isDirectory(prefix_ / "drive_c")) return {};
    drive = prefix_ / "drive_c";
  }
  const auto resolved = files.ResolvedPath(drive.string());
  if (!resolved) return {};
  fs::path host = *resolved;

  std::string_view rest = windowsPath.substr(2);
  const bool trailing = !rest.empty() && (rest.back() == '\\' || rest.back() == '/');
  bool found = true;  // once a component is missing, the rest is taken as it stands
  while (!rest.empty()) {
    const auto separator = rest.find_first_of("\\/");
    const std::string component(rest.substr(0, separator));
    rest = separator == std::string_view::npos ? std::string_view() : rest.substr(separator + 1);
    if (component.empty() || component == ".") continue;
    if (component == "..") {
      host = host.parent_path();
      continue;
    }
    // Each component as Wine finds it: exactly, else without regard to case.
    if (found) {
      const auto actual = files.FindIgnoringCase((host / component).string());
      found = actual.has_value();
      host = actual ? fs::path(*actual) : host / component;
    } else {
      host /= component;
    }
  }
  std::string result = host.string();
  if (trailing && result.back() != '/') result += '/';
  return result;
}

}  // namespace quillary
