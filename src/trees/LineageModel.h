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

// One view of the catalogue as a tree whose items are made when they are first asked for. It
// is the one walk of the views, for the window and for quillary-tree alike: the top level
// sorted, beneath each record its parents (ancestors) or its children (descendants) from the
// prepared views, and the loop cut: a record met again on its own path is shown but not
// descended into. An ancestry doubles with each generation, so the whole tree is never made:
// only the items someone looked at, or the path a printing walk is on.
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
  Item Child(Item item, std::size_t row) const {
    return items_[item].firstChild + static_cast<Item>(row);
  }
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
  // Forgets the items beneath `item` when they are the last ones made, as they are when a walk
  // that goes depth first leaves `item` after forgetting what lay beneath each of them: such a
  // walk keeps only its path and the siblings along it. They are made again, with new numbers,
  // when next asked for. False, and nothing forgotten, when other items were made after them,
  // and for the root.
  bool ForgetChildren(Item item);
  // Whether the items beneath `item`, at every depth, are the same wherever in the tree an
  // item of its record stands. They are unless its record is on a loop (it leads, through its
  // parents or children, back to itself): then the loop cut depends on the path above. A
  // printer may reuse what it printed beneath another item of the same record.
  bool SameBeneathEverywhere(Item item);
  // How many records the view shows: their positions are below it.
  std::size_t RecordCount() const;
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
  void FindRecordsOnLoops();

  std::unique_ptr<AncestorView> ancestors_;  // one of the two
  std::unique_ptr<DescendantView> descendants_;
  std::vector<std::string> topLabels_;  // the ancestor view's by position, made once
  std::vector<Node> items_;
  std::vector<std::uint8_t> onLoop_;  // by position; made when first asked for
};

}  // namespace quillary
