/*
 * Keeps registry keys and their values in a map sorted by root and case-folded path. OpenKey hands
 * out small Key objects that hold no values themselves but look them up in the registry at each
 * call, so they see later changes and must not outlive it. Writes through a Key are logged; values
 * set directly on the registry are not.
 */
#include "testing/MemoryRegistry.h"

#include "text/CaseFold.h"

namespace quillary {

class MemoryRegistry::Key final : public RegistryKey {
 public:
  Key(MemoryRegistry& registry, RegistryRoot root, std::string path)
      : registry_(registry), root_(root), path_(std::move(path)) {}
  // Matches the increment in OpenKey, so equal counts mean that every opened key has been closed.
  ~Key() override { ++registry_.closeCount; }

  std::string QueryValue(std::string_view name) override {
    const std::string* value = registry_.Value(root_, path_, name);
    // The whole stored length plus a terminating null must fit the buffer. A value that is too
    // long reads as empty, just like a missing one; HasValue tells the two apart.
    if (!value || value->size() + 1 > kRegistryValueBufferSize) return {};
    // Text ends at the first null, so "ab\0cd" reads as "ab"; without a null, find gives npos and
    // the whole value is returned.
    return value->substr(0, value->find('\0'));
  }

  bool HasValue(std::string_view name) override {
    return registry_.Value(root_, path_, name) != nullptr;
  }

  RegistryWrite SetStringValue(std::string_view name, std::string_view text) override {
    if (registry_.writeFailure) return RegistryWrite::Failed(*registry_.writeFailure);
    registry_.SetValue(root_, path_, name, std::string(text));
    registry_.writes_.push_back({path_, std::string(name), std::string(text)});
    return RegistryWrite::Done();
  }

 private:
  MemoryRegistry& registry_;
  RegistryRoot root_;
  std::string path_;
};

void MemoryRegistry::AddKey(RegistryRoot root, std::string_view path) {
  auto& entry = keys_[{root, quillary::Folded(path)}];
  if (entry.path.empty()) entry.path = std::string(path);
}

void MemoryRegistry::SetValue(RegistryRoot root, std::string_view path, std::string_view name,
                              std::string value) {
  // Run first so that a new entry gets its path as spelt here; operator[] alone would leave it
  // empty, and KeysBelow cuts its results from it.
  AddKey(root, path);
  keys_[{root, quillary::Folded(path)}].values[quillary::Folded(name)] = std::move(value);
}

const std::string* MemoryRegistry::Value(RegistryRoot root, std::string_view path,
                                         std::string_view name) const {
  const auto key = keys_.find({root, quillary::Folded(path)});
  if (key == keys_.end()) return nullptr;
  const auto value = key->second.values.find(quillary::Folded(name));
  return value == key->second.values.end() ? nullptr : &value->second;
}

std::unique_ptr<RegistryKey> MemoryRegistry::OpenKey(RegistryRoot root, std::string_view path) {
  if (!keys_.contains({root, quillary::Folded(path)})) return nullptr;
  ++openCount;
  return std::make_unique<Key>(*this, root, std::string(path));
}

std::vector<std::string> MemoryRegistry::KeysBelow(RegistryRoot root, std::string_view path) {
  // The added separator keeps out the key itself and siblings such as "Software2" when asked for
  // "Software". Keys at any depth below match.
  const std::string below = quillary::Folded(path) + "\\";
  std::vector<std::string> found;
  for (const auto& [folded, entry] : keys_)
    if (folded.first == root && folded.second.starts_with(below))
      found.push_back(std::string(path) + entry.path.substr(path.size()));
  return found;
}

}  // namespace quillary
