#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/registry/Registry.h"

namespace quillary {

// A registry held in memory, for tests. Key paths and value names match without regard to
// case, as in the real ones.
class MemoryRegistry final : public Registry {
 public:
  struct Write {
    std::string key, name, text;
  };

  // Makes the key (and sets a value in it).
  void AddKey(std::string_view path);
  void SetValue(std::string_view path, std::string_view name, std::string value);

  // The value as stored, or nothing.
  const std::string* Value(std::string_view path, std::string_view name) const;

  // Every successful SetStringValue, in order.
  const std::vector<Write>& writes() const { return writes_; }
  int openCount = 0, closeCount = 0;

  std::unique_ptr<RegistryKey> OpenKey(std::string_view path) override;

 private:
  class Key;
  using Values = std::map<std::string, std::string>;
  std::map<std::string, Values> keys_;  // by folded path, values by folded name
  std::vector<Write> writes_;
};

}  // namespace quillary
