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
    // RegOpenKeyA opens; unlike RegCreateKeyA it never makes the key.
    HKEY key = nullptr;
    const std::string keyPath(path);
    if (::RegOpenKeyA(HKEY_LOCAL_MACHINE, keyPath.c_str(), &key) != ERROR_SUCCESS) return nullptr;
    return std::make_unique<WindowsKey>(key);
  }
};

}  // namespace

std::unique_ptr<Registry> OpenGameRegistry() { return std::make_unique<WindowsRegistry>(); }

}  // namespace quillary
