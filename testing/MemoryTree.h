#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace quillary {

// A tree of labelled items held in memory, as the eager views build it: for the tests and the
// views' text form.
class MemoryTree {
 public:
  // An item's number; kTop stands for the top level as a parent.
  using Handle = std::size_t;
  static constexpr Handle kTop = 0;

  struct Item {
    std::string label;
    int picture = 0;
    std::vector<std::size_t> children;  // indices into items()
  };

  // Appends an item after `parent`'s last child.
  Handle Insert(Handle parent, std::string_view label, int picture);
  // Reorders the top-level items by label (LabelLess), keeping equal labels in their order.
  void SortTopLevel();

  const std::vector<Item>& items() const { return items_; }
  const std::vector<std::size_t>& topLevel() const { return topLevel_; }

  // Every item in display order, one per line: two spaces per level, the label, and the
  // picture after a tab when `withPictures`.
  std::string Render(bool withPictures = true) const;

 private:
  std::vector<Item> items_;
  std::vector<std::size_t> topLevel_;
};

}  // namespace quillary
