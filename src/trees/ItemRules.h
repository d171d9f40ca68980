#pragma once

#include <string>
#include <string_view>

#include "catalogue/CreatureRecord.h"

// The items of both views: how an item is labelled, which picture it shows, and which parent
// items a record has. A view that fills its tree lazily uses these very rules.
namespace quillary {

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

}  // namespace quillary
