#pragma once

#include <filesystem>
#include <string>

#include "platform/registry/Registry.h"

namespace quillary {

// HKEY_LOCAL_MACHINE of a Wine prefix: its system.reg, as a 32-bit program under Wine sees it.
// Writes go straight into the file (a temporary file renamed over it) when no wine server runs
// for the prefix; while one runs, the server would overwrite such an edit at its next save, so
// the write goes through Wine's own `reg` tool instead.
class WinePrefixRegistry final : public Registry {
 public:
  struct Options {
    // The wine program, found on PATH unless it holds a slash.
    std::string wineCommand = "wine";
    // Where wine servers keep their directories (/tmp/.wine-<uid>/server-<dev>-<ino>/).
    std::filesystem::path serverRoot = "/tmp";
    // How long the `reg` tool may take before the write counts as failed.
    int regTimeoutSeconds = 60;
  };

  explicit WinePrefixRegistry(std::filesystem::path prefix);
  WinePrefixRegistry(std::filesystem::path prefix, Options options);

  // $WINEPREFIX, else $HOME/.wine.
  static std::filesystem::path PrefixFromEnvironment();

  std::unique_ptr<RegistryKey> OpenKey(std::string_view path) override;

  // A Windows path ("C:\Program Files\Creatures\") as a path in the prefix: the drive through
  // dosdevices/, each component found without regard to case where it exists, a trailing
  // backslash kept as a trailing '/'. Empty for a path without a drive the prefix knows.
  std::string HostPath(std::string_view windowsPath) override;

  // Whether a wine server is running for the prefix (it holds the lock of its directory).
  bool ServerRunning() const;

  const std::filesystem::path& prefix() const { return prefix_; }

 private:
  class Key;
  bool WriteFile(std::string_view keyPath, std::string_view name, std::string_view text);
  bool WriteThroughServer(std::string_view keyPath, bool win64, std::string_view name,
                          std::string_view text);

  std::filesystem::path prefix_;
  Options options_;
};

}  // namespace quillary
