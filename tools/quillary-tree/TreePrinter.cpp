#include "TreePrinter.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <deque>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "BlockWriter.h"
#include "OutputText.h"

namespace quillary::tree_tool {
namespace {

// What was printed beneath an item, kept so that a later item of the same record copies it
// instead of walking the model again. An ancestry repeats whole subtrees: a creature's
// ancestors stand beneath each of its descendants, so most lines of a large view are such
// copies, written from where the memo keeps them. Only what is the same wherever it stands is
// kept (no loop cut beneath it), and only within a budget: large enough to be worth a
// look-up, small enough for many.
class SubtreeMemo {
 public:
  // Below kSmallest a walk costs little more than a look-up; above kLargest what is kept would
  // mostly be copies of smaller kept stretches; the budget bounds the memory.
  static constexpr std::size_t kSmallest = 256, kLargest = 8 << 10, kBudget = 128 << 20;
  // Copies are made a fixed stretch at a time, which a compiler turns into a few wide moves
  // where a call per line would cost more than the line: each line may be read and written
  // this far past its end.
  static constexpr std::size_t kStretch = 64;
  struct Lines {
    std::unique_ptr<char[]> storage;     // the text, then kStretch spaces
    std::string_view bytes;              // the text
    std::vector<std::uint32_t> lengths;  // of the text's lines; none kept for JSON
    std::size_t indent = 0;              // the spaces that begin each line, at the least
    // Where the output stood when the text was last written from where it lies.
    std::optional<std::uint64_t> writtenAt;
  };
  // For a view of `records` records, printed `depths` levels deep below the top (1 when the
  // depth is not limited: what stands beneath a record is then the same at every depth).
  SubtreeMemo(std::size_t records, std::size_t depths)
      : depths_(depths),
        slots_(depths > kMaxSlots / std::max<std::size_t>(records, 1) ? 0 : records * depths,
               kNone) {}
  // The key of what stands beneath an item of the record at `position`, `depth` levels below
  // the top; nothing when the memo has no room for it.
  std::optional<std::size_t> Key(std::uint32_t position, std::size_t depth) const {
    if (slots_.empty()) return std::nullopt;
    return std::size_t{position} * depths_ + (depths_ == 1 ? 0 : depth);
  }
  Lines* Find(std::size_t key) {
    const std::uint32_t slot = slots_[key];
    return slot == kNone ? nullptr : &kept_[slot];
  }
  // Keeps the text written in `pieces`, `size` bytes, under `key`: text lines that each begin
  // with `indent` spaces at least, or JSON (no indent).
  void Keep(std::size_t key, std::span<const std::string_view> pieces, std::size_t size,
            std::size_t indent) {
    if (size < kSmallest || size > kLargest || used_ + size + kStretch > kBudget) return;
    Lines& lines = kept_.emplace_back();
    Store(lines, pieces, size);
    lines.indent = indent;
    for (std::size_t at = 0; indent > 0 && at < size;) {
      const std::size_t end = lines.bytes.find('\n', at) + 1;
      lines.lengths.push_back(static_cast<std::uint32_t>(end - at));
      at = end;
    }
    used_ += 4 * lines.lengths.size();
    slots_[key] = static_cast<std::uint32_t>(kept_.size() - 1);
  }
  // Keeps `lines` again as `bytes`, the same lines each begun with `indent` spaces, more than
  // before, when the budget allows. The old text is freed unless `writer` may still read it.
  void Deepen(Lines& lines, std::string_view bytes, std::size_t indent, const BlockWriter& writer) {
    if (!retired_.empty() && !writer.MayStillRead(retiredAt_)) {
      for (const auto& text : retired_) used_ -= text.size;
      retired_.clear();
    }
    if (used_ + bytes.size() - lines.bytes.size() > kBudget) return;
    if (lines.writtenAt && writer.MayStillRead(*lines.writtenAt)) {
      retired_.push_back({std::move(lines.storage), lines.bytes.size() + kStretch});
      retiredAt_ = std::max(retiredAt_, *lines.writtenAt);
    } else {
      used_ -= lines.bytes.size() + kStretch;
    }
    Store(lines, {&bytes, 1}, bytes.size());
    lines.writtenAt.reset();
    for (std::uint32_t& length : lines.lengths)
      length += static_cast<std::uint32_t>(indent - lines.indent);
    lines.indent = indent;
  }

 private:
  static constexpr std::size_t kMaxSlots = std::size_t{1} << 26;
  static constexpr std::uint32_t kNone = UINT32_MAX;
  // The `size` bytes of `pieces`, then kStretch spaces, as the text of `lines`.
  void Store(Lines& lines, std::span<const std::string_view> pieces, std::size_t size) {
    lines.storage = std::make_unique_for_overwrite<char[]>(size + kStretch);
    char* at = lines.storage.get();
    for (const std::string_view piece : pieces) at = Put(at, piece);
    std::fill_n(at, kStretch, ' ');
    lines.bytes = {lines.storage.get(), size};
    used_ += size + kStretch;
  }
  std::size_t depths_;
  std::vector<std::uint32_t> slots_;  // by key: an index in kept_, or kNone
  std::deque<Lines> kept_;
  // Texts kept again deeper that the writer may still read, kept until it no longer does.
  struct Retired {
    std::unique_ptr<char[]> storage;
    std::size_t size;
  };
  std::vector<Retired> retired_;
  std::uint64_t retiredAt_ = 0;  // the latest place in the output one of them was written at
  std::size_t used_ = 0;
};

// `size` bytes copied from `from` to `to`, in a fixed stretch when they fit one: both may be
// read and written past their end, as far as SubtreeMemo::kStretch.
inline void CopyStretch(char* to, const char* from, std::size_t size) {
  constexpr std::size_t kStretch = SubtreeMemo::kStretch;
  if (size <= kStretch / 2) {
    std::memcpy(to, from, kStretch / 2);
  } else if (size <= kStretch) {
    std::memcpy(to, from, kStretch);
  } else {
    std::memcpy(to, from, size);
  }
}

// Kept lines written again, each begun with `indent` spaces where they had lines.indent: as
// they are when these are the same (the usual case, as a record stands mostly at one depth),
// else line by line, with spaces added or taken off.
bool WriteIndented(BlockWriter& writer, SubtreeMemo& memo, SubtreeMemo::Lines& lines,
                   std::size_t indent) {
  constexpr std::size_t kStretch = SubtreeMemo::kStretch;
  const std::string_view bytes = lines.bytes;
  if (indent == lines.indent) {
    lines.writtenAt = writer.Here().offset;
    return writer.WriteLasting(bytes);
  }
  const char* from = bytes.data();
  if (indent < lines.indent) {
    const std::size_t cut = lines.indent - indent;
    char* at = writer.Room(bytes.size() + kStretch);
    for (const std::uint32_t length : lines.lengths) {
      CopyStretch(at, from + cut, length - cut);
      at += length - cut;
      from += length;
    }
    return writer.End(at);
  }
  static constexpr char kSpaces[kStretch + 1] =
      "                                                                ";
  const std::size_t add = indent - lines.indent;
  char* const start = writer.Room(bytes.size() + add * lines.lengths.size() + kStretch);
  char* at = start;
  for (const std::uint32_t length : lines.lengths) {
    if (add <= kStretch) {
      CopyStretch(at, kSpaces, add);
    } else {
      std::memset(at, ' ', add);
    }
    CopyStretch(at + add, from, length);
    at += add + length;
    from += length;
  }
  // A record stands more often deeper than shallower (an ancestry, or a family, doubles at
  // each level): what was kept is kept again with the deeper indent, which is copied as it is.
  memo.Deepen(lines, {start, static_cast<std::size_t>(at - start)}, indent, writer);
  return writer.End(at);
}

}  // namespace

bool PrintLineage(LineageModel& model, std::FILE* out, TreeForm form, std::size_t maxDepth) {
  BlockWriter writer(out);
  const bool json = form == TreeForm::kJson;
  // With no limit on the depth, what stands beneath a record is the same at every depth (text
  // but for its indent); with one, it depends on the depth. A record has one item at
  // the top level, so beneath those only the former can be reused.
  const bool sameAtEveryDepth = maxDepth == kAllLevels;
  if (json) writer.End(Put(writer.Room(1), "["));
  // The path from the root to the item being printed: each level's item, the next of its
  // children to print, and whether what is printed beneath it is being kept, under which key.
  struct Level {
    LineageModel::Item item;
    std::size_t next, count;
    bool kept = false;
    std::size_t key = 0;
  };
  std::vector<Level> path{{LineageModel::kRoot, 0, model.ChildCount(LineageModel::kRoot)}};
  SubtreeMemo memo(model.RecordCount(), sameAtEveryDepth ? 1 : maxDepth + 1);
  // Where the output of each kept level began, outermost first. Those before `firstKept` grew
  // too large to be kept and are given up; the writer keeps the bytes from the first one left.
  std::vector<BlockWriter::Mark> keptFrom;
  std::size_t firstKept = 0;
  auto keepFromFirst = [&] {
    if (firstKept < keptFrom.size()) {
      writer.KeepFrom(keptFrom[firstKept]);
    } else {
      writer.KeepNothing();
    }
  };
  auto giveUpTooLarge = [&] {
    bool moved = false;
    for (; firstKept < keptFrom.size() &&
           writer.BytesSince(keptFrom[firstKept]) > SubtreeMemo::kLargest;
         moved = true)
      ++firstKept;
    if (moved) keepFromFirst();
  };
  bool first = true;                     // no item printed yet at this level
  std::string escaped;                   // a label that cannot be printed as it is, made printable
  std::vector<std::string_view> pieces;  // of what is kept
  while (!path.empty()) {
    Level& level = path.back();
    if (level.next == level.count) {
      if (level.kept) {
        if (firstKept < keptFrom.size()) {
          writer.KeptSince(keptFrom.back(), pieces);
          memo.Keep(level.key, pieces, writer.BytesSince(keptFrom.back()),
                    json ? 0 : 2 * path.size() - 2);
        }
        keptFrom.pop_back();
        firstKept = std::min(firstKept, keptFrom.size());
        keepFromFirst();
      }
      model.ForgetChildren(level.item);
      path.pop_back();
      if (json && !path.empty()) writer.End(Put(writer.Room(2), "]}"));
      first = false;
      continue;
    }
    const LineageModel::Item item = model.Child(level.item, level.next++);
    const std::size_t depth = path.size() - 1;
    std::string_view label = model.Label(item);
    char* at;
    if (json) {
      if (!IsJsonAsIs(label)) {
        escaped.clear();
        AppendJsonString(escaped, label);
        label = std::string_view(escaped).substr(1, escaped.size() - 2);  // without its quotes
      }
      constexpr std::string_view kLabel = "{\"label\":\"",
                                 kPicture = "\",\"picture\":", kChildren = ",\"children\":[";
      constexpr std::size_t kDigits = 12;
      at = writer.Room(2 + kLabel.size() + label.size() + kPicture.size() + kDigits +
                       kChildren.size());
      at = Put(at, first ? "\n" : ",\n");
      at = Put(at, kLabel);
      at = Put(at, label);
      at = Put(at, kPicture);
      at = std::to_chars(at, at + kDigits, model.Picture(item)).ptr;
      at = Put(at, kChildren);
    } else {
      if (!IsTextAsIs(label)) {
        escaped.clear();
        AppendTextLabel(escaped, label);
        label = escaped;
      }
      at = writer.Room(2 * depth + label.size() + 1);
      std::memset(at, ' ', 2 * depth);
      at = Put(at + 2 * depth, label);
      *at++ = '\n';
    }
    if (!writer.End(at)) break;  // a closed output ends the walk: nothing more is made
    giveUpTooLarge();
    if (depth >= maxDepth) {
      path.push_back({item, 0, 0});
      first = true;
      continue;
    }
    Level next{item, 0, 0};
    const auto key = (depth > 0 || sameAtEveryDepth) && model.HasChildren(item) &&
                             model.SameBeneathEverywhere(item)
                         ? memo.Key(*model.RecordPosition(item), depth)
                         : std::nullopt;
    if (key) {
      if (SubtreeMemo::Lines* lines = memo.Find(*key)) {
        // Printed before: the same lines again, and the item is closed.
        if (!WriteIndented(writer, memo, *lines, json ? 0 : 2 * depth + 2)) break;
        giveUpTooLarge();
        if (json) writer.End(Put(writer.Room(2), "]}"));
        first = false;
        continue;
      }
      next.kept = true;
      next.key = *key;
      keptFrom.push_back(writer.Here());
      if (firstKept == keptFrom.size() - 1) keepFromFirst();
    }
    next.count = model.ChildCount(item);
    path.push_back(next);
    first = true;
  }
  if (json && writer.ok()) writer.End(Put(writer.Room(3), "\n]\n"));
  return writer.Finish();
}

}  // namespace quillary::tree_tool
