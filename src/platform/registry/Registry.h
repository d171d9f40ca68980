#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

// The registry as the program uses it: keys that already exist, text values read from them, and
// one REG_SZ value written. Backends: the Windows registry (WindowsRegistry.cpp), a Wine prefix's
// registry files (WinePrefixRegistry.h), and an in-memory one for tests
// (testing/MemoryRegistry.h).
namespace quillary {

// Values are read into a buffer of this many bytes, the terminator included.
inline constexpr std::size_t kRegistryValueBufferSize = 260;

// The two roots the game's releases register under: HKEY_LOCAL_MACHINE, seen as a 32-bit program
// sees it (the game and its Hatchery are 32-bit), and HKEY_CURRENT_USER.
enum class RegistryRoot { kLocalMachine, kCurrentUser };

struct RegistryKeyPath {
  RegistryRoot root = RegistryRoot::kLocalMachine;
  std::string path;  // "Software\\..." with backslashes
  friend bool operator==(const RegistryKeyPath&, const RegistryKeyPath&) = default;
};

// "HKLM" or "HKCU", as Wine's and Windows' own `reg` tool names the roots.
inline std::string_view RootName(RegistryRoot root) {
  return root == RegistryRoot::kLocalMachine ? "HKLM" : "HKCU";
}

// What a write came to: written where the key's readers will find it, or why not, in words
// that can be shown to the player.
struct RegistryWrite {
  bool written = false;
  std::string failure;
  explicit operator bool() const { return written; }
  static RegistryWrite Done() { return {true, {}}; }
  static RegistryWrite Failed(std::string why) { return {false, std::move(why)}; }
};

// An open key; closed when destroyed. It must not outlive the registry that opened it.
class RegistryKey {
 public:
  virtual ~RegistryKey() = default;

  // The value `name` as text, whatever its type: its data up to the first zero byte (strings
  // in UTF-8, whatever code page wrote them). Empty when the value is missing, cannot be read,
  // or would not fit in kRegistryValueBufferSize characters with its terminator.
  virtual std::string QueryValue(std::string_view name) = 0;

  // Whether the key holds a value `name`, whatever its type or size.
  virtual bool HasValue(std::string_view name) = 0;

  // Sets `name` to `text` as REG_SZ (the text and its terminator).
  virtual RegistryWrite SetStringValue(std::string_view name, std::string_view text) = 0;
};

class Registry {
 public:
  virtual ~Registry() = default;

  // Opens the existing key `path` ("Software\\..." with backslashes) of `root`. Never creates a
  // key: null when there is none or it cannot be opened.
  virtual std::unique_ptr<RegistryKey> OpenKey(RegistryRoot root, std::string_view path) = 0;
  std::unique_ptr<RegistryKey> OpenKey(std::string_view path) {
    return OpenKey(RegistryRoot::kLocalMachine, path);
  }
  std::unique_ptr<RegistryKey> OpenKey(const RegistryKeyPath& key) {
    return OpenKey(key.root, key.path);
  }

  // Every key below `path` of `root` (not `path` itself), each as its path from the root with
  // `path`'s own spelling in front, at any depth, in no particular order. Empty when `path` has
  // none or cannot be read.
  virtual std::vector<std::string> KeysBelow(RegistryRoot root, std::string_view path) = 0;

  // A directory that a value of this registry names, as a path of this machine. The Windows
  // registry's paths are already that; a Wine prefix's are mapped into the prefix. Empty when
  // the path cannot be mapped.
  virtual std::string HostPath(std::string_view registeredPath) {
    return std::string(registeredPath);
  }
};

}  // namespace quillary
