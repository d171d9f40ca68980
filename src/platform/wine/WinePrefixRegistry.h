#pragma once

#include <filesystem>
#include <functional>
#include <string>

#include "platform/files/FileSystem.h"
#include "platform/registry/Registry.h"
#include "platform/wine/WineServer.h"

namespace quillary {

// HKEY_LOCAL_MACHINE of a Wine prefix (its system.reg), as a 32-bit program under Wine sees it.
//
// The wine server reads system.reg once, at its start, and writes it back at its saves, so an
// edit of the file while a server runs is lost. While a server runs, values are read and the
// write is made through Wine's own `reg` tool; otherwise the file is edited directly (a
// temporary file renamed over it). A server that starts during a direct edit has read the old
// file: the write is then made again through it.
class WinePrefixRegistry final : public Registry {
 public:
  struct Options {
    explicit Options(files::FileSystem& fileSystem) : files(fileSystem) {}
    // Where system.reg and the prefix's drives are read and written.
    files::FileSystem& files;
    wine::WineCommand wine;
    wine::ServerLocations servers = wine::ServerLocations::FromEnvironment();
    // Runs after a direct edit is written and before it replaces system.reg.
    std::function<void()> beforeReplace;
  };

  WinePrefixRegistry(std::filesystem::path prefix, Options options);

  // $WINEPREFIX, else $HOME/.wine.
  static std::filesystem::path PrefixFromEnvironment();

  std::unique_ptr<RegistryKey> OpenKey(std::string_view path) override;

  // A Windows path ("C:\Program Files\Creatures\") as a path in the prefix: the drive through
  // dosdevices/, each component found without regard to case where it exists, a trailing
  // backslash kept as a trailing '/'. Empty for a path without a drive the prefix knows.
  std::string HostPath(std::string_view windowsPath) override;

  wine::ServerState ServerState() const;

 private:
  class Key;

  std::filesystem::path prefix_;
  Options options_;
};

}  // namespace quillary
