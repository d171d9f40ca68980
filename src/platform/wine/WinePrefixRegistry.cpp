#include "platform/wine/WinePrefixRegistry.h"

#include <unistd.h>

#include <cstdlib>
#include <ctime>

#include "platform/files/FileSystem.h"
#include "platform/wine/WineRegistryFile.h"
#include "text/CaseFold.h"

namespace quillary {
namespace {

namespace fs = std::filesystem;

fs::path SystemReg(const fs::path& prefix) { return prefix / "system.reg"; }

// system.reg as Wine would read it now; nothing when it is not a regular file of a sensible
// size or not a registry file.
std::optional<wine::RegistryFile> LoadSystemReg(files::FileSystem& files, const fs::path& prefix) {
  auto bytes = files.ReadRegularFile(SystemReg(prefix).string(), wine::kMaxRegistryFileSize);
  if (!bytes) return std::nullopt;
  return wine::RegistryFile::Parse(
      std::string(reinterpret_cast<const char*>(bytes->data.get()), bytes->size));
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

// The data of `name` in the output of `reg query KEY /v NAME`: a line "    NAME    TYPE    DATA".
// Only string types are taken, and only ASCII data: the tool writes other characters in the
// console's code page, which is not ours to guess.
std::optional<std::string> ParseQueryOutput(std::string_view output, std::string_view name) {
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
    const auto typeEnd = line.find(kGap);
    const std::string_view type = line.substr(0, typeEnd);
    if (type != "REG_SZ" && type != "REG_EXPAND_SZ") return std::nullopt;
    const std::string_view data =
        typeEnd == std::string_view::npos ? std::string_view() : line.substr(typeEnd + kGap.size());
    for (const char c : data)
      if (static_cast<unsigned char>(c) >= 0x80) return std::nullopt;
    return std::string(data);
  }
  return std::nullopt;
}

}  // namespace

class WinePrefixRegistry::Key final : public RegistryKey {
 public:
  Key(const WinePrefixRegistry& registry, std::string path, wine::RegistryKeyEntry entry,
      wine::View view)
      : registry_(registry), path_(std::move(path)), entry_(std::move(entry)), view_(view) {}

  std::string QueryValue(std::string_view name) override {
    // A running server may hold a value newer than its last save.
    if (registry_.ServerState() == wine::ServerState::kRunning) {
      if (auto value = QueryThroughServer(name)) {
        return value->size() + 1 > kRegistryValueBufferSize ? std::string() : std::move(*value);
      }
    }
    const auto* found = wine::RegistryFile::FindValue(entry_, name);
    if (!found || found->dataSize > kRegistryValueBufferSize) return {};
    return found->text;
  }

  bool SetStringValue(std::string_view name, std::string_view text) override {
    switch (registry_.ServerState()) {
      case wine::ServerState::kRunning:
        return WriteThroughServer(name, text);
      case wine::ServerState::kUnknown:
        return false;
      case wine::ServerState::kStopped:
        break;
    }
    if (!WriteFile(name, text)) return false;
    // A server that started meanwhile read the old file, and would write it back.
    switch (registry_.ServerState()) {
      case wine::ServerState::kStopped:
        return true;
      case wine::ServerState::kRunning:
        return WriteThroughServer(name, text);
      case wine::ServerState::kUnknown:
        break;
    }
    return false;
  }

 private:
  std::vector<std::string> RegArguments(std::vector<std::string> args) const {
    args.insert(args.begin(), {"reg"});
    for (auto& option : ViewOption(view_)) args.push_back(std::move(option));
    return args;
  }

  std::optional<std::string> QueryThroughServer(std::string_view name) const {
    const auto output =
        wine::RunWine(registry_.options_.wine, registry_.prefix_,
                      RegArguments({"query", "HKLM\\" + path_, "/v", std::string(name)}));
    if (!output) return std::nullopt;
    return ParseQueryOutput(*output, name);
  }

  bool WriteThroughServer(std::string_view name, std::string_view text) const {
    // Wine runs a prefix only for its owner; anyone else's `reg` fails, and must not be tried.
    const auto owner = wine::PrefixOwner(registry_.prefix_);
    if (!owner || *owner != ::geteuid()) return false;
    const auto& wine = registry_.options_.wine;
    const std::string key = "HKLM\\" + path_;
    // `reg add` creates a missing key: make sure it is there, in the view it was found in.
    if (!wine::RunWine(wine, registry_.prefix_, RegArguments({"query", key}))) return false;
    if (!wine::RunWine(wine, registry_.prefix_,
                       RegArguments({"add", key, "/v", std::string(name), "/t", "REG_SZ", "/d",
                                     std::string(text), "/f"})))
      return false;
    return QueryThroughServer(name) == text;
  }

  bool WriteFile(std::string_view name, std::string_view text) const {
    // Read afresh: the file may have changed since the key was opened.
    const auto file = LoadSystemReg(registry_.options_.files, registry_.prefix_);
    if (!file) return false;
    const auto match = file->FindKeyFor32BitProgram(path_);
    if (!match) return false;
    const auto edited = file->WithStringValue(*match->key, name, text, std::time(nullptr));
    return edited &&
           registry_.options_.files.ReplaceFileContents(SystemReg(registry_.prefix_).string(),
                                                        *edited, registry_.options_.beforeReplace);
  }

  const WinePrefixRegistry& registry_;
  std::string path_;  // as the caller named it; the file may hold it under Wow6432Node
  wine::RegistryKeyEntry entry_;
  wine::View view_;
};

WinePrefixRegistry::WinePrefixRegistry(fs::path prefix, Options options)
    : prefix_(std::move(prefix)), options_(std::move(options)) {}

fs::path WinePrefixRegistry::PrefixFromEnvironment() {
  if (const char* prefix = std::getenv("WINEPREFIX"); prefix && *prefix) return prefix;
  const char* home = std::getenv("HOME");
  return fs::path(home ? home : "") / ".wine";
}

std::unique_ptr<RegistryKey> WinePrefixRegistry::OpenKey(std::string_view path) {
  const auto file = LoadSystemReg(options_.files, prefix_);
  if (!file) return nullptr;
  const auto match = file->FindKeyFor32BitProgram(path);
  if (!match) return nullptr;
  return std::make_unique<Key>(*this, std::string(path), *match->key, match->view);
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

wine::ServerState WinePrefixRegistry::ServerState() const {
  return wine::ProbeServer(options_.files, prefix_, options_.servers);
}

std::unique_ptr<Registry> OpenGameRegistry(files::FileSystem& files) {
  return std::make_unique<WinePrefixRegistry>(WinePrefixRegistry::PrefixFromEnvironment(),
                                              WinePrefixRegistry::Options(files));
}

}  // namespace quillary
