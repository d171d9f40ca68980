#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "trees/TreeControl.h"

namespace quillary::tree_tool {

// Indented text, or JSON.
enum class TreeForm { kText, kJson };

// A tree control that prints each item as it is inserted. Items arrive in display order (each
// after its parent and its elder siblings' whole lines), so only the current line of parents
// is kept, never the whole tree: a large population streams out.
//
// An item deeper than `maxDepth` levels below the top level, and every item once a write has
// failed (the output was closed), is refused (kNoItem), so the views do not descend there.
// Text output puts each label on one line: control characters become U+FFFD.
class TreePrinter final : public TreeControl {
 public:
  static constexpr std::size_t kAllLevels = SIZE_MAX;
  TreePrinter(std::FILE* out, TreeForm form, std::size_t maxDepth = kAllLevels);
  // Closes what is still open (the JSON brackets).
  void Finish();
  // Whether every write reached the stream.
  bool ok() const { return ok_; }

  void SetRedraw(bool) override {}
  void DeleteAllItems() override {}
  TreeItem InsertItem(TreeItem parent, std::string_view label, int picture) override;
  // The caller inserts the top-level items in their sorted order already.
  void SortTopLevel() override {}

 private:
  void Write(std::string_view text);
  void CloseItem();

  std::FILE* out_;
  TreeForm form_;
  std::size_t maxDepth_;
  static constexpr std::size_t kBlock = 1 << 16;
  void Flush();
  std::string pending_;         // lines not yet written; kept, so that a line allocates nothing
  std::vector<TreeItem> open_;  // the current item and its parents, top level first
  TreeItem next_ = 1;
  bool first_ = true;  // nothing printed at this level yet
  bool ok_ = true;
};

}  // namespace quillary::tree_tool
