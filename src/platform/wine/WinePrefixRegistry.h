#pragma once

#include <array>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/files/FileSystem.h"
#include "platform/registry/Registry.h"
#include "platform/wine/WineRegistryFile.h"
#include "platform/wine/WineServer.h"

namespace quillary {

// The registry of a Wine prefix as a 32-bit program under Wine sees it: HKEY_LOCAL_MACHINE in
// system.reg, HKEY_CURRENT_USER in user.reg.
//
// The wine server reads those files once, at its start, and writes them back at its saves, so
// an edit of a file while a server runs is lost, and a key made a moment ago may not be in the
// file yet. While a server runs, keys and values are asked of it and the write is made through
// the prefix's own Wine's `reg` tool, run with the TMPDIR under which the server was found, so
// that it reaches that server and starts none of its own. Otherwise the file is read, and edited
// directly (a temporary file renamed over it); a server that starts during a direct edit has read
// the old file: the write is then made again through it. Where a server runs out of reach (in a
// sandbox), with no Wine to ask it, or where nothing tells whether one runs, nothing is written.
class WinePrefixRegistry final : public Registry {
 public:
  struct Options {
    explicit Options(files::FileSystem& fileSystem) : files(fileSystem) {}
    // Where system.reg and the prefix's drives are read and written.
    files::FileSystem& files;
    wine::WineCommand wine;
    wine::ServerLocations servers = wine::ServerLocations::FromEnvironment();
    // Runs after a direct edit is written and before it replaces the file.
    std::function<void()> beforeReplace;
  };

  WinePrefixRegistry(std::filesystem::path prefix, Options options);

  std::unique_ptr<RegistryKey> OpenKey(RegistryRoot root, std::string_view path) override;
  using Registry::OpenKey;
  std::vector<std::string> KeysBelow(RegistryRoot root, std::string_view path) override;

  // A Windows path ("C:\Program Files\Creatures\") as a path in the prefix: the drive through
  // dosdevices/, each component found without regard to case where it exists, a trailing
  // backslash kept as a trailing '/'. Empty for a path without a drive the prefix knows.
  std::string HostPath(std::string_view windowsPath) override;

  wine::ServerState ServerState() const { return ProbeServer().state; }
  // Looks for the prefix's server now.
  wine::ServerProbe ProbeServer() const;
  const std::filesystem::path& prefix() const { return prefix_; }
  const Options& options() const { return options_; }

 private:
  class Key;
  // Whether the running server of `probe` can be asked: reachable, and its Wine there.
  bool CanAsk(const wine::ServerProbe& probe) const;
  // For a read, a look that is at most kProbeLifetime old: a lookup reads many keys at once,
  // and each look goes through every process. A write always looks afresh.
  wine::ServerProbe ProbeForReading() const;
  static constexpr std::chrono::milliseconds kProbeLifetime{250};
  // The file of `root` as Wine would read it now: parsed again only when its bytes changed.
  // With `keyPath`, nothing when the file cannot hold that key (RegistryFile::MayHoldKey).
  std::shared_ptr<const wine::RegistryFile> LoadFile(RegistryRoot root,
                                                     std::string_view keyPath = {}) const;

  std::filesystem::path prefix_;
  Options options_;
  mutable std::optional<wine::ServerProbe> lastProbe_;
  mutable std::chrono::steady_clock::time_point lastProbeAt_;
  struct CachedFile {
    std::string bytes;
    std::shared_ptr<const wine::RegistryFile> parsed;
  };
  mutable std::array<CachedFile, 2> files_;  // HKEY_LOCAL_MACHINE's, HKEY_CURRENT_USER's
};

}  // namespace quillary
