#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue/CreatureRecord.h"

namespace quillary {

class AncestorView;
class DescendantView;

enum class LineageView { kAncestors, kDescendants };

// One view of the catalogue as a tree whose items are made when they are first asked for: the
// same items, in the same order, with the same labels, pictures and loop cut as the rebuilt
// views (ShowAncestors, ShowDescendants), from the same prepared views. An ancestry doubles
// with each generation, so the whole tree is never made: only the items someone looked at.
//
// Items are numbered; kRoot is the invisible root above the top level. Numbers stay valid for
// the model's life. Records are read only while the model is made: it keeps copies of what it
// shows, so the catalogue may be released while the tree is shown.
class LineageModel {
 public:
  using Item = std::uint32_t;
  static constexpr Item kRoot = 0;

  // The view of the catalogue at `first`, its labels with file names or not (the option as it
  // is at the rebuild). The top level is made at once, sorted.
  LineageModel(const CreatureRecord* first, LineageView view, bool showFileNames);
  ~LineageModel();
  LineageModel(const LineageModel&) = delete;
  LineageModel& operator=(const LineageModel&) = delete;

  // Whether `item` has items beneath it, without making them.
  bool HasChildren(Item item) const;
  // How many items stand beneath `item`; makes them the first time.
  std::size_t ChildCount(Item item);
  // The item at `row` beneath `item`; ChildCount(item) must have been asked before.
  Item Child(Item item, std::size_t row) const;
  Item Parent(Item item) const { return items_[item].parent; }
  std::size_t Row(Item item) const { return items_[item].row; }
  std::string_view Label(Item item) const { return items_[item].label; }
  int Picture(Item item) const { return items_[item].picture; }
  // The position in the catalogue's list of the record `item` shows; nothing for the root and
  // for a parent no record has.
  std::optional<std::uint32_t> RecordPosition(Item item) const {
    const std::uint32_t position = items_[item].position;
    if (item == kRoot || position == kAbsent) return std::nullopt;
    return position;
  }
  // How many items have been made so far, the root included.
  std::size_t MadeCount() const { return items_.size(); }

 private:
  static constexpr std::uint32_t kAbsent = UINT32_MAX;
  static constexpr std::uint32_t kNotMade = UINT32_MAX;
  struct Node {
    Item parent = kRoot;
    std::uint32_t row = 0;
    std::uint32_t position = kAbsent;  // the record's position in the list; kAbsent: none
    std::uint32_t firstChild = kNotMade, childCount = 0;
    std::string_view label;  // in a prepared view, or in topLabels_
    std::int8_t picture = 0;
    bool repeat = false;  // its record is on its own path: shown, not descended into
  };
  bool OnPath(Item item, std::uint32_t position) const;

  std::unique_ptr<AncestorView> ancestors_;  // one of the two
  std::unique_ptr<DescendantView> descendants_;
  std::vector<std::string> topLabels_;  // made once, before any item points into it
  std::vector<Node> items_;
};

}  // namespace quillary
