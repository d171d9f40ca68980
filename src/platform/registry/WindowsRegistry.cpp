#include <windows.h>

#include "platform/installations/InstallationPlaces.h"
#include "platform/registry/Registry.h"

namespace quillary {
namespace {

class WindowsKey final : public RegistryKey {
 public:
  explicit WindowsKey(HKEY key) : key_(key) {}
  WindowsKey(const WindowsKey&) = delete;
  WindowsKey& operator=(const WindowsKey&) = delete;
  ~WindowsKey() override { ::RegCloseKey(key_); }

  std::string QueryValue(std::string_view name) override {
    char buffer[kRegistryValueBufferSize] = {};
    DWORD size = sizeof buffer;
    const std::string valueName(name);
    if (::RegQueryValueExA(key_, valueName.c_str(), nullptr, nullptr,
                           reinterpret_cast<BYTE*>(buffer), &size) != ERROR_SUCCESS)
      return {};
    // Data that fills the buffer exactly may lack its terminator.
    return std::string(buffer, strnlen(buffer, size < sizeof buffer ? size : sizeof buffer - 1));
  }

  bool HasValue(std::string_view name) override {
    const std::string valueName(name);
    return ::RegQueryValueExA(key_, valueName.c_str(), nullptr, nullptr, nullptr, nullptr) ==
           ERROR_SUCCESS;
  }

  RegistryWrite SetStringValue(std::string_view name, std::string_view text) override {
    const std::string valueName(name), data(text);
    const LSTATUS status = ::RegSetValueExA(key_, valueName.c_str(), 0, REG_SZ,
                                            reinterpret_cast<const BYTE*>(data.c_str()),
                                            static_cast<DWORD>(data.size() + 1));
    if (status == ERROR_SUCCESS) return RegistryWrite::Done();
    return RegistryWrite::Failed(status == ERROR_ACCESS_DENIED
                                     ? "Windows refused the write (access denied)."
                                     : "Windows refused the write (error " +
                                           std::to_string(status) + ").");
  }

 private:
  HKEY key_;
};

HKEY RootKey(RegistryRoot root) {
  return root == RegistryRoot::kLocalMachine ? HKEY_LOCAL_MACHINE : HKEY_CURRENT_USER;
}

// Keys this deep below the one asked about are not walked: the game's own are a few levels.
constexpr int kMaxDepth = 8;

void CollectKeysBelow(HKEY key, const std::string& path, int depth,
                      std::vector<std::string>& found) {
  if (depth > kMaxDepth) return;
  for (DWORD index = 0;; ++index) {
    char name[256];
    DWORD size = sizeof name;
    if (::RegEnumKeyExA(key, index, name, &size, nullptr, nullptr, nullptr, nullptr) !=
        ERROR_SUCCESS)
      break;
    const std::string child = path + "\\" + std::string(name, size);
    found.push_back(child);
    HKEY sub = nullptr;
    if (::RegOpenKeyExA(key, name, 0, KEY_READ, &sub) == ERROR_SUCCESS) {
      CollectKeysBelow(sub, child, depth + 1, found);
      ::RegCloseKey(sub);
    }
  }
}

class WindowsRegistry final : public Registry {
 public:
  std::unique_ptr<RegistryKey> OpenKey(RegistryRoot root, std::string_view path) override {
    // The game and its Hatchery are 32-bit programs: their keys are in the 32-bit view, where
    // a 64-bit Windows (and a 64-bit Wine prefix) keeps them under Wow6432Node. A key that is
    // only in the default view is opened there. RegOpenKeyExA, unlike RegCreateKeyExA, never
    // makes the key; MAXIMUM_ALLOWED asks for what RegOpenKeyA would get.
    const std::string keyPath(path);
    for (const REGSAM view : {REGSAM{KEY_WOW64_32KEY}, REGSAM{0}}) {
      HKEY key = nullptr;
      if (::RegOpenKeyExA(RootKey(root), keyPath.c_str(), 0, MAXIMUM_ALLOWED | view, &key) ==
          ERROR_SUCCESS)
        return std::make_unique<WindowsKey>(key);
    }
    return nullptr;
  }

  std::vector<std::string> KeysBelow(RegistryRoot root, std::string_view path) override {
    std::vector<std::string> found;
    const std::string keyPath(path);
    for (const REGSAM view : {REGSAM{KEY_WOW64_32KEY}, REGSAM{0}}) {
      HKEY key = nullptr;
      if (::RegOpenKeyExA(RootKey(root), keyPath.c_str(), 0, KEY_READ | view, &key) !=
          ERROR_SUCCESS)
        continue;
      CollectKeysBelow(key, keyPath, 1, found);
      ::RegCloseKey(key);
      break;
    }
    return found;
  }
};

}  // namespace

HostEnvironment HostEnvironment::FromProcess() { return {}; }

std::vector<InstallationPlace> FindInstallationPlaces(const HostEnvironment&, files::FileSystem&) {
  std::vector<InstallationPlace> places;
  places.push_back({InstallationKind::kWindows, {}, std::make_unique<WindowsRegistry>()});
  return places;
}

}  // namespace quillary
