#include <windows.h>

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

  bool SetStringValue(std::string_view name, std::string_view text) override {
    const std::string valueName(name), data(text);
    return ::RegSetValueExA(key_, valueName.c_str(), 0, REG_SZ,
                            reinterpret_cast<const BYTE*>(data.c_str()),
                            static_cast<DWORD>(data.size() + 1)) == ERROR_SUCCESS;
  }

 private:
  HKEY key_;
};

class WindowsRegistry final : public Registry {
 public:
  std::unique_ptr<RegistryKey> OpenKey(std::string_view path) override {
    // The game and its Hatchery are 32-bit programs: their keys are in the 32-bit view, where
    // a 64-bit Windows (and a 64-bit Wine prefix) keeps them under Wow6432Node. A key that is
    // only in the default view is opened there. RegOpenKeyExA, unlike RegCreateKeyExA, never
    // makes the key; MAXIMUM_ALLOWED asks for what RegOpenKeyA would get.
    const std::string keyPath(path);
    for (const REGSAM view : {REGSAM{KEY_WOW64_32KEY}, REGSAM{0}}) {
      HKEY key = nullptr;
      if (::RegOpenKeyExA(HKEY_LOCAL_MACHINE, keyPath.c_str(), 0, MAXIMUM_ALLOWED | view, &key) ==
          ERROR_SUCCESS)
        return std::make_unique<WindowsKey>(key);
    }
    return nullptr;
  }
};

}  // namespace

// The Windows registry is no file of ours to read.
std::unique_ptr<Registry> OpenGameRegistry(files::FileSystem&) {
  return std::make_unique<WindowsRegistry>();
}

}  // namespace quillary
