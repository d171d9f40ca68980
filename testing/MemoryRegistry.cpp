#include "testing/MemoryRegistry.h"

#include "text/CaseFold.h"

namespace quillary {

class MemoryRegistry::Key final : public RegistryKey {
 public:
  Key(MemoryRegistry& registry, std::string path) : registry_(registry), path_(std::move(path)) {}
  ~Key() override { ++registry_.closeCount; }

  std::string QueryValue(std::string_view name) override {
    const std::string* value = registry_.Value(path_, name);
    if (!value || value->size() + 1 > kRegistryValueBufferSize) return {};
    return value->substr(0, value->find('\0'));
  }

  bool SetStringValue(std::string_view name, std::string_view text) override {
    registry_.SetValue(path_, name, std::string(text));
    registry_.writes_.push_back({path_, std::string(name), std::string(text)});
    return true;
  }

 private:
  MemoryRegistry& registry_;
  std::string path_;
};

void MemoryRegistry::AddKey(std::string_view path) { keys_[Folded(path)]; }

void MemoryRegistry::SetValue(std::string_view path, std::string_view name, std::string value) {
  keys_[Folded(path)][Folded(name)] = std::move(value);
}

const std::string* MemoryRegistry::Value(std::string_view path, std::string_view name) const {
  const auto key = keys_.find(Folded(path));
  if (key == keys_.end()) return nullptr;
  const auto value = key->second.find(Folded(name));
  return value == key->second.end() ? nullptr : &value->second;
}

std::unique_ptr<RegistryKey> MemoryRegistry::OpenKey(std::string_view path) {
  if (!keys_.contains(Folded(path))) return nullptr;
  ++openCount;
  return std::make_unique<Key>(*this, std::string(path));
}

}  // namespace quillary
