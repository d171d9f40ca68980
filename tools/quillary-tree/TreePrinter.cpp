#include "TreePrinter.h"

#include <algorithm>
#include <bit>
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

// Copies of lines are made a fixed stretch at a time, which a compiler turns into a few wide
// moves where a call per line would cost more than the line: each line may be read and
// written this far past its end.
constexpr std::size_t kStretch = 64;

// `size` bytes copied from `from` to `to`, in a fixed stretch when they fit one: both may be
// read and written past their end, as far as kStretch.
inline void CopyStretch(char* to, const char* from, std::size_t size) {
  if (size <= kStretch / 2) {
    std::memcpy(to, from, kStretch / 2);
  } else if (size <= kStretch) {
    std::memcpy(to, from, kStretch);
  } else {
    std::memcpy(to, from, size);
  }
}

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
  static constexpr std::size_t kSmallest = 256, kLargest = 8 << 10, kBudget = 192 << 20;
  struct Lines {
    // One allocation: the lengths of the text's lines (none kept for JSON), then the text and
    // kStretch spaces.
    std::unique_ptr<std::uint32_t[]> storage;
    std::span<std::uint32_t> lengths;
    std::string_view bytes;  // the text
    std::size_t indent = 0;  // the spaces that begin each line, at the least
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
    if (size < kSmallest || size > kLargest) return;
    lengths_.clear();
    if (indent > 0) LineLengths(pieces, lengths_);
    if (used_ + Footprint(size, lengths_.size()) > kBudget) return;
    Lines& lines = kept_.emplace_back();
    char* at = Allot(lines, size, lengths_.size());
    for (const std::string_view piece : pieces) at = Put(at, piece);
    std::copy(lengths_.begin(), lengths_.end(), lines.lengths.begin());
    lines.indent = indent;
    slots_[key] = static_cast<std::uint32_t>(kept_.size() - 1);
  }
  // Keeps `lines` again, each begun with `indent` spaces, more than before, when the budget
  // allows. The old text is freed unless `writer` may still read it.
  void Deepen(Lines& lines, std::size_t indent, const BlockWriter& writer) {
    if (!retired_.empty() && !writer.MayStillRead(retiredAt_)) {
      for (const auto& old : retired_) used_ -= old.footprint;
      retired_.clear();
    }
    const std::size_t size = ReindentedSize(lines, indent), count = lines.lengths.size();
    const std::size_t footprint = Footprint(lines.bytes.size(), count);
    if (used_ + Footprint(size, count) - footprint > kBudget) return;
    Lines deeper;
    Reindent(lines, indent, Allot(deeper, size, count));
    const auto more = static_cast<std::uint32_t>(indent - lines.indent);
    for (std::size_t i = 0; i < count; ++i) deeper.lengths[i] = lines.lengths[i] + more;
    if (lines.writtenAt && writer.MayStillRead(*lines.writtenAt)) {
      retired_.push_back({std::move(lines.storage), footprint});
      retiredAt_ = std::max(retiredAt_, *lines.writtenAt);
    } else {
      used_ -= footprint;
    }
    deeper.indent = indent;
    lines = std::move(deeper);
  }
  // The size of the kept lines when each is begun with `indent` spaces.
  static std::size_t ReindentedSize(const Lines& lines, std::size_t indent) {
    return lines.bytes.size() + lines.lengths.size() * indent - lines.lengths.size() * lines.indent;
  }
  // Puts the kept lines at `to`, each begun with `indent` spaces where it had lines.indent,
  // spaces added or taken off line by line; `to` has room for kStretch bytes more. Where they
  // end.
  static char* Reindent(const Lines& lines, std::size_t indent, char* to) {
    const char* from = lines.bytes.data();
    if (indent < lines.indent) {
      const std::size_t cut = lines.indent - indent;
      for (const std::uint32_t length : lines.lengths) {
        CopyStretch(to, from + cut, length - cut);
        to += length - cut;
        from += length;
      }
      return to;
    }
    static constexpr char kSpaces[kStretch + 1] =
        "                                                                ";
    const std::size_t add = indent - lines.indent;
    for (const std::uint32_t length : lines.lengths) {
      if (add <= kStretch) {
        CopyStretch(to, kSpaces, add);
      } else {
        std::memset(to, ' ', add);
      }
      CopyStretch(to + add, from, length);
      to += add + length;
      from += length;
    }
    return to;
  }

 private:
  static constexpr std::size_t kMaxSlots = std::size_t{1} << 26;
  static constexpr std::uint32_t kNone = UINT32_MAX;
  // The bytes that a text of `size` bytes in `count` lines takes.
  static std::size_t Footprint(std::size_t size, std::size_t count) {
    return 4 * (count + (size + kStretch + 3) / 4);
  }
  // Gives `lines` the storage for a text of `size` bytes in `count` lines, the kStretch spaces
  // after the text written; where the text is to be written.
  char* Allot(Lines& lines, std::size_t size, std::size_t count) {
    const std::size_t footprint = Footprint(size, count);
    lines.storage = std::make_unique_for_overwrite<std::uint32_t[]>(footprint / 4);
    lines.lengths = {lines.storage.get(), count};
    char* const text = reinterpret_cast<char*>(lines.storage.get() + count);
    std::fill_n(text + size, kStretch, ' ');
    lines.bytes = {text, size};
    used_ += footprint;
    return text;
  }
  // The lengths of the lines written in `pieces`, each line ended by a newline: found eight
  // bytes at a time (a search per line cost more than the line).
  static void LineLengths(std::span<const std::string_view> pieces,
                          std::vector<std::uint32_t>& lengths) {
    constexpr std::uint64_t kLow7 = 0x7F7F7F7F7F7F7F7Full, kNewlines = 0x0A0A0A0A0A0A0A0Aull;
    std::size_t offset = 0, lineStart = 0;  // in the text
    auto lineEndsAt = [&](std::size_t end) {
      lengths.push_back(static_cast<std::uint32_t>(end - lineStart));
      lineStart = end;
    };
    for (const std::string_view piece : pieces) {
      std::size_t at = 0;
      for (; at + 8 <= piece.size(); at += 8) {
        std::uint64_t word;
        std::memcpy(&word, piece.data() + at, 8);
        // The high bit of each byte that is a newline, exactly.
        const std::uint64_t x = word ^ kNewlines;
        for (std::uint64_t found = ~(((x & kLow7) + kLow7) | x | kLow7); found != 0;
             found &= found - 1) {
          static_assert(std::endian::native == std::endian::little, "the first byte lowest");
          lineEndsAt(offset + at + static_cast<std::size_t>(std::countr_zero(found)) / 8 + 1);
        }
      }
      for (; at < piece.size(); ++at)
        if (piece[at] == '\n') lineEndsAt(offset + at + 1);
      offset += piece.size();
    }
  }
  std::size_t depths_;
  std::vector<std::uint32_t> slots_;  // by key: an index in kept_, or kNone
  std::deque<Lines> kept_;
  // Texts kept again deeper that the writer may still read, kept until it no longer does.
  struct Retired {
    std::unique_ptr<std::uint32_t[]> storage;
    std::size_t footprint;
  };
  std::vector<Retired> retired_;
  std::uint64_t retiredAt_ = 0;  // the latest place in the output one of them was written at
  std::size_t used_ = 0;
  std::vector<std::uint32_t> lengths_;  // lines' lengths as they are found
};

// Kept lines written again, each begun with `indent` spaces where they had lines.indent: from
// where they are kept when these are the same (the usual case), else line by line.
bool WriteIndented(BlockWriter& writer, SubtreeMemo& memo, SubtreeMemo::Lines& lines,
                   std::size_t indent) {
  // A record stands more often deeper than shallower (an ancestry, or a family, doubles at each
  // level): what was kept is kept again with the deeper indent, and written as it is from then.
  if (indent > lines.indent) memo.Deepen(lines, indent, writer);
  if (indent == lines.indent) {
    lines.writtenAt = writer.Here().offset;
    return writer.WriteLasting(lines.bytes);
  }
  const std::size_t size = SubtreeMemo::ReindentedSize(lines, indent);
  return writer.End(SubtreeMemo::Reindent(lines, indent, writer.Room(size + kStretch)));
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
