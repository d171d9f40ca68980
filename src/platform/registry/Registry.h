#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace quillary::files {
class FileSystem;
}

// The registry as the program uses it: keys of HKEY_LOCAL_MACHINE that already exist, text
// values read from them, and one REG_SZ value written. Backends: the Windows registry
// (WindowsRegistry.cpp), a Wine prefix's registry file (WinePrefixRegistry.h), and an
// in-memory one for tests (testing/MemoryRegistry.h).
namespace quillary {

// Values are read into a buffer of this many bytes, the terminator included.
inline constexpr std::size_t kRegistryValueBufferSize = 260;

// An open key; closed when destroyed. It must not outlive the registry that opened it.
class RegistryKey {
 public:
  virtual ~RegistryKey() = default;

  // The value `name` as text, whatever its type: its data up to the first zero byte (strings
  // in the backend's 8-bit encoding). Empty when the value is missing, cannot be read, or
  // would not fit in kRegistryValueBufferSize bytes with its terminator.
  virtual std::string QueryValue(std::string_view name) = 0;

  // Sets `name` to `text` as REG_SZ (the text and its terminator). True only when the value
  // was written where the key's readers will find it.
  virtual bool SetStringValue(std::string_view name, std::string_view text) = 0;
};

class Registry {
 public:
  virtual ~Registry() = default;

  // Opens the existing key `path` ("Software\\..." with backslashes) of HKEY_LOCAL_MACHINE.
  // Never creates a key: null when there is none or it cannot be opened.
  virtual std::unique_ptr<RegistryKey> OpenKey(std::string_view path) = 0;

  // A directory that a value of this registry names, as a path of this machine. The Windows
  // registry's paths are already that; a Wine prefix's are mapped into the prefix. Empty when
  // the path cannot be mapped.
  virtual std::string HostPath(std::string_view registeredPath) {
    return std::string(registeredPath);
  }
};

// The registry the game uses on this platform: the Windows registry on Windows; elsewhere the
// Wine prefix named by WINEPREFIX, or ~/.wine, its files read and written in `files`.
std::unique_ptr<Registry> OpenGameRegistry(files::FileSystem& files);

}  // namespace quillary
