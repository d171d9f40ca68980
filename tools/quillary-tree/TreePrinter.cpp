#include "TreePrinter.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "OutputText.h"

namespace quillary::tree_tool {
namespace {

char* Put(char* at, std::string_view text) {
  std::memcpy(at, text.data(), text.size());
  return at + text.size();
}

// Lines gathered and written a block at a time: a write per line costs more than the line
// (the stream takes its lock for each). Each line is put straight into the block, piece by
// piece, without a check of room per piece: the room for the whole line is made first. Bytes
// are counted from the start of the output; those from KeepFrom() on stay readable (Since())
// after they are written, until KeepFrom() moves on.
class BlockWriter {
 public:
  static constexpr std::uint64_t kKeepNone = UINT64_MAX;
  explicit BlockWriter(std::FILE* out) : out_(out), block_(2 * kBlock) {}
  bool ok() const { return ok_; }
  // Where the next `size` bytes go; End() says where they ended.
  char* Room(std::size_t size) {
    if (used_ + size > block_.size()) {
      Flush();
      const std::size_t kept = keep_ == kKeepNone ? used_ : static_cast<std::size_t>(keep_ - base_);
      std::memmove(block_.data(), block_.data() + kept, used_ - kept);
      base_ += kept;
      used_ -= kept;
      written_ = used_;
      // Room for a block more than asked: a large kept stretch is moved once a block.
      if (used_ + size + kBlock > block_.size())
        block_.resize(std::max(2 * block_.size(), used_ + size + kBlock));
    }
    return block_.data() + used_;
  }
  // Ends what was put at Room(): writes the block once enough is waiting; false once a write
  // failed.
  bool End(const char* end) {
    used_ = static_cast<std::size_t>(end - block_.data());
    if (used_ - written_ >= kBlock) Flush();
    return ok_;
  }
  // Writes `bytes` as they are: straight to the stream when none are kept.
  bool Write(std::string_view bytes) {
    if (keep_ != kKeepNone || bytes.size() < kBlock) return End(Put(Room(bytes.size()), bytes));
    Flush();
    if (ok_ && std::fwrite(bytes.data(), 1, bytes.size(), out_) != bytes.size()) ok_ = false;
    base_ += used_ + bytes.size();
    used_ = written_ = 0;
    return ok_;
  }
  std::uint64_t Offset() const { return base_ + used_; }
  void KeepFrom(std::uint64_t offset) { keep_ = offset; }
  // The bytes from `offset`, which has been kept, up to now.
  std::string_view Since(std::uint64_t offset) const {
    return {block_.data() + (offset - base_), static_cast<std::size_t>(Offset() - offset)};
  }
  bool Finish() {
    Flush();
    if (std::fflush(out_) != 0) ok_ = false;
    return ok_;
  }

 private:
  static constexpr std::size_t kBlock = 1 << 16;
  // Writes what is waiting; forgets it unless it is kept.
  void Flush() {
    const std::size_t size = used_ - written_;
    if (ok_ && std::fwrite(block_.data() + written_, 1, size, out_) != size) ok_ = false;
    written_ = used_;
    if (keep_ == kKeepNone) {
      base_ += used_;
      used_ = written_ = 0;
    }
  }
  std::FILE* out_;
  std::vector<char> block_;
  std::uint64_t base_ = 0;  // the offset of block_[0] in the output
  std::size_t used_ = 0, written_ = 0;
  std::uint64_t keep_ = kKeepNone;
  bool ok_ = true;
};

// What was printed beneath an item, kept so that a later item of the same record copies it
// instead of walking the model again. An ancestry repeats whole subtrees: a creature's
// ancestors stand beneath each of its descendants, so most lines of a large view are such
// copies. Only what is the same wherever it stands is kept (no loop cut beneath it), text
// without the indent it had, and only within a budget: large enough to be worth a look-up,
// small enough for many.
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
    std::string bytes;                   // kStretch bytes beyond the last line, for the stretches
    std::vector<std::uint32_t> lengths;  // of the text's lines; none kept for JSON
    std::size_t indent = 0;              // the spaces that begin each line, at the least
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
  // Keeps `bytes` under `key`: text lines that each begin with `indent` spaces at least, or
  // JSON (no indent).
  void Keep(std::size_t key, std::string_view bytes, std::size_t indent) {
    if (bytes.size() < kSmallest || bytes.size() > kLargest || used_ + bytes.size() > kBudget)
      return;
    Lines& lines = kept_.emplace_back();
    lines.bytes.reserve(bytes.size() + kStretch);
    lines.bytes = bytes;
    lines.bytes.append(kStretch, ' ');
    lines.indent = indent;
    for (std::size_t at = 0; indent > 0 && at < bytes.size();) {
      const std::size_t end = bytes.find('\n', at) + 1;
      lines.lengths.push_back(static_cast<std::uint32_t>(end - at));
      at = end;
    }
    used_ += lines.bytes.size() + 4 * lines.lengths.size();
    slots_[key] = static_cast<std::uint32_t>(kept_.size() - 1);
  }
  // Keeps `lines` again as `bytes`, the same lines each begun with `indent` spaces, more than
  // before, when the budget allows.
  void Deepen(Lines& lines, std::string_view bytes, std::size_t indent) {
    const std::size_t more = bytes.size() + kStretch - lines.bytes.size();
    if (used_ + more > kBudget) return;
    used_ += more;
    lines.bytes.assign(bytes);
    lines.bytes.append(kStretch, ' ');
    for (std::uint32_t& length : lines.lengths)
      length += static_cast<std::uint32_t>(indent - lines.indent);
    lines.indent = indent;
  }

 private:
  static constexpr std::size_t kMaxSlots = std::size_t{1} << 26;
  static constexpr std::uint32_t kNone = UINT32_MAX;
  std::size_t depths_;
  std::vector<std::uint32_t> slots_;  // by key: an index in kept_, or kNone
  std::deque<Lines> kept_;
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
  const std::string_view bytes(lines.bytes.data(), lines.bytes.size() - kStretch);
  if (indent == lines.indent) return writer.Write(bytes);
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
  memo.Deepen(lines, {start, static_cast<std::size_t>(at - start)}, indent);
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
  std::vector<std::uint64_t> keptFrom;
  std::size_t firstKept = 0;
  auto keepFromFirst = [&] {
    writer.KeepFrom(firstKept < keptFrom.size() ? keptFrom[firstKept] : BlockWriter::kKeepNone);
  };
  auto giveUpTooLarge = [&] {
    bool moved = false;
    for (; firstKept < keptFrom.size() &&
           writer.Offset() - keptFrom[firstKept] > SubtreeMemo::kLargest;
         moved = true)
      ++firstKept;
    if (moved) keepFromFirst();
  };
  bool first = true;    // no item printed yet at this level
  std::string escaped;  // a label that cannot be printed as it is, made printable
  while (!path.empty()) {
    Level& level = path.back();
    if (level.next == level.count) {
      if (level.kept) {
        if (firstKept < keptFrom.size())
          memo.Keep(level.key, writer.Since(keptFrom.back()), json ? 0 : 2 * path.size() - 2);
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
      keptFrom.push_back(writer.Offset());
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
