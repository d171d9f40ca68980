#include <windows.h>

#include <algorithm>

#include "platform/installations/InstallationPlaces.h"
#include "platform/registry/Registry.h"
#include "platform/virtualstore/VirtualStore.h"
#include "platform/windows/WideText.h"

namespace quillary {
namespace {

// Names of keys and values are ours, in UTF-8; one that is not becomes an empty name.
std::wstring Wide(std::string_view utf8) { return windows::WideFromUtf8(utf8).value_or(L""); }

class WindowsKey final : public RegistryKey {
 public:
  explicit WindowsKey(HKEY key) : key_(key) {}
  WindowsKey(const WindowsKey&) = delete;
  WindowsKey& operator=(const WindowsKey&) = delete;
  ~WindowsKey() override { ::RegCloseKey(key_); }

  // Through the wide functions: the game wrote its paths in the system's ANSI code page, which
  // Windows keeps as UTF-16, so they come back whole whatever that code page is, and are given
  // on as UTF-8 as every path of the program is.
  std::string QueryValue(std::string_view name) override {
    const std::wstring valueName = Wide(name);
    wchar_t buffer[kRegistryValueBufferSize] = {};
    DWORD size = sizeof buffer;
    DWORD type = 0;
    if (::RegQueryValueExW(key_, valueName.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(buffer),
                           &size) != ERROR_SUCCESS)
      return {};
    if (type != REG_SZ && type != REG_EXPAND_SZ) {
      // Other data as it is: its bytes up to the first zero byte.
      const auto* bytes = reinterpret_cast<const char*>(buffer);
      return std::string(bytes, strnlen(bytes, std::min<std::size_t>(size, sizeof buffer - 1)));
    }
    // Text that fills the buffer exactly may lack its terminator.
    const std::size_t units =
        std::min<std::size_t>(size / sizeof(wchar_t), kRegistryValueBufferSize - 1);
    return windows::Utf8FromWide({buffer, wcsnlen(buffer, units)});
  }

  bool HasValue(std::string_view name) override {
    const std::wstring valueName = Wide(name);
    return ::RegQueryValueExW(key_, valueName.c_str(), nullptr, nullptr, nullptr, nullptr) ==
           ERROR_SUCCESS;
  }

  RegistryWrite SetStringValue(std::string_view name, std::string_view text) override {
    const std::wstring valueName = Wide(name);
    const auto data = windows::WideFromUtf8(text);
    if (!data) return RegistryWrite::Failed("The value is not valid text.");
    const LSTATUS status = ::RegSetValueExW(
        key_, valueName.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(data->c_str()),
        static_cast<DWORD>((data->size() + 1) * sizeof(wchar_t)));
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
    wchar_t name[256];
    DWORD size = sizeof name / sizeof name[0];
    if (::RegEnumKeyExW(key, index, name, &size, nullptr, nullptr, nullptr, nullptr) !=
        ERROR_SUCCESS)
      break;
    const std::string child = path + "\\" + windows::Utf8FromWide({name, size});
    found.push_back(child);
    HKEY sub = nullptr;
    if (::RegOpenKeyExW(key, name, 0, KEY_READ, &sub) == ERROR_SUCCESS) {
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
    const std::wstring keyPath = Wide(path);
    for (const REGSAM view : {REGSAM{KEY_WOW64_32KEY}, REGSAM{0}}) {
      HKEY key = nullptr;
      if (::RegOpenKeyExW(RootKey(root), keyPath.c_str(), 0, MAXIMUM_ALLOWED | view, &key) ==
          ERROR_SUCCESS)
        return std::make_unique<WindowsKey>(key);
    }
    return nullptr;
  }

  std::vector<std::string> KeysBelow(RegistryRoot root, std::string_view path) override {
    std::vector<std::string> found;
    for (const REGSAM view : {REGSAM{KEY_WOW64_32KEY}, REGSAM{0}}) {
      HKEY key = nullptr;
      if (::RegOpenKeyExW(RootKey(root), Wide(path).c_str(), 0, KEY_READ | view, &key) !=
          ERROR_SUCCESS)
        continue;
      CollectKeysBelow(key, std::string(path), 1, found);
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
  // The registry as the game sees it through Windows' redirection of its keys.
  places.push_back(
      {InstallationKind::kWindows,
       {},
       std::make_unique<virtualstore::VirtualStoreRegistry>(std::make_unique<WindowsRegistry>())});
  return places;
}

}  // namespace quillary
