#pragma once

#include <string>
#include <vector>

#include "trees/TreeControl.h"

namespace quillary {

// A tree control that keeps its items in memory: for the tests, the benchmarks and the views'
// text form.
class MemoryTree final : public TreeControl {
 public:
  struct Item {
    std::string label;
    int picture = 0;
    std::vector<std::size_t> children;  // indices into items()
  };

  void SetRedraw(bool on) override {
    redrawOn_ = on;
    ++redrawSwitches_;
  }
  void DeleteAllItems() override;
  TreeItem InsertItem(TreeItem parent, std::string_view label, int picture) override;
  void SortTopLevel() override;

  const std::vector<Item>& items() const { return items_; }
  const std::vector<std::size_t>& topLevel() const { return topLevel_; }
  bool redrawOn() const { return redrawOn_; }
  int redrawSwitches() const { return redrawSwitches_; }

  // Every item in display order, one per line: two spaces per level, the label, and the
  // picture after a tab when `withPictures`.
  std::string Render(bool withPictures = true) const;

 private:
  std::vector<Item> items_;
  std::vector<std::size_t> topLevel_;
  bool redrawOn_ = true;
  int redrawSwitches_ = 0;
};

}  // namespace quillary
