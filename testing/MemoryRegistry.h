#pragma once

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/registry/Registry.h"

namespace quillary {

// A registry held in memory, for tests. Key paths and value names match without regard to
// case, as in the real ones. Paths without a root are HKEY_LOCAL_MACHINE's.
class MemoryRegistry final : public Registry {
 public:
  struct Write {
    std::string key, name, text;
  };

  // Makes the key (and sets a value in it).
  void AddKey(std::string_view path) { AddKey(RegistryRoot::kLocalMachine, path); }
  void AddKey(RegistryRoot root, std::string_view path);
  void SetValue(std::string_view path, std::string_view name, std::string value) {
    SetValue(RegistryRoot::kLocalMachine, path, name, std::move(value));
  }
  void SetValue(RegistryRoot root, std::string_view path, std::string_view name, std::string value);

  // The value as stored, or nothing.
  const std::string* Value(std::string_view path, std::string_view name) const {
    return Value(RegistryRoot::kLocalMachine, path, name);
  }
  const std::string* Value(RegistryRoot root, std::string_view path, std::string_view name) const;

  // Every successful SetStringValue, in order.
  const std::vector<Write>& writes() const { return writes_; }
  int openCount = 0, closeCount = 0;
  // When set, every write fails for this reason.
  std::optional<std::string> writeFailure;

  std::unique_ptr<RegistryKey> OpenKey(RegistryRoot root, std::string_view path) override;
  using Registry::OpenKey;
  std::vector<std::string> KeysBelow(RegistryRoot root, std::string_view path) override;

 private:
  class Key;
  using Values = std::map<std::string, std::string>;
  struct Entry {
    std::string path;  // as first made
    Values values;     // by folded name
  };
  using Folded = std::pair<RegistryRoot, std::string>;
  std::map<Folded, Entry> keys_;  // by root and folded path
  std::vector<Write> writes_;
};

}  // namespace quillary
