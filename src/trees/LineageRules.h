#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "catalogue/CreatureRecord.h"

// The rules both views share: how an item is labelled, which picture it shows, and who is
// listed beneath whom. A view that fills its tree lazily uses these very rules.
namespace quillary {

// Process-wide: the File Names option, 0 at start; read afresh by every rebuild.
extern int g_bShowFileNames;

// Labels are UTF-8 and at most this many bytes; a longer one is cut at a character boundary.
inline constexpr std::size_t kMaxLabelBytes = 519;

inline constexpr std::string_view kUnknownName = "<Unknown>";

// The item kinds of the ancestor view; each is also its picture's index.
enum class AncestorKind : int { kCreature = 0, kMother = 1, kFather = 2 };

// The pictures of the descendant view.
inline constexpr int kCreaturePicture = 0;
inline constexpr int kDescendantPicture = 1;

// A creature's own label: its name (or "<Unknown>"), then " [", its file path and "]" when
// file names are shown. Replaces `label`.
void ComposeCreatureLabel(std::string& label, const CreatureRecord& record, bool showFileNames);

// A parent's label in the ancestor view: "Mother: " or "Father: ", then the parent's name (or
// "<Unknown>"), or for an absent parent "<Unknown> [" `identifier` ".gen]". Replaces `label`.
void ComposeParentLabel(std::string& label, AncestorKind kind, const CreatureRecord* parent,
                        std::string_view identifier);

// Whether the ancestor view shows a mother (or father) item beneath `record`: not when the
// linked parent has the record's own genome identifier.
bool ShowsMotherItem(const CreatureRecord& record);
bool ShowsFatherItem(const CreatureRecord& record);

// The order of top-level items: labels in alphabetical order (CompareForDisplay); ties keep
// their order.
bool LabelLess(std::string_view a, std::string_view b);

// The records in the order of their top-level items after the sort of a view.
std::vector<const CreatureRecord*> TopLevelOrder(const CreatureRecord* first);

// The catalogue's records by position in list order, with each one's children by the child
// rule: C stands beneath R when C's mother's or father's identifier is R's (without regard to
// case) and C's own identifier is not "Gren"; each child once, in list order. Built once per
// rebuild, so that finding the children of an item costs as much as there are children, not a
// search of the whole catalogue.
class ChildIndex {
 public:
  explicit ChildIndex(const CreatureRecord* first);

  std::size_t size() const { return records_.size(); }
  const CreatureRecord& Record(std::uint32_t position) const { return *records_[position]; }
  std::span<const std::uint32_t> ChildrenOf(std::uint32_t position) const {
    return {children_.data() + begins_[position], children_.data() + begins_[position + 1]};
  }

 private:
  std::vector<const CreatureRecord*> records_;
  std::vector<std::uint32_t> begins_;    // per position, where its children start
  std::vector<std::uint32_t> children_;  // positions
};

// The position of every record of a list, for the views' walks.
class RecordPositions {
 public:
  explicit RecordPositions(const CreatureRecord* first);
  // The record's position, or nothing when it is not in the list.
  std::optional<std::uint32_t> Find(const CreatureRecord* record) const;

 private:
  std::unordered_map<const CreatureRecord*, std::uint32_t> positions_;
};

}  // namespace quillary
