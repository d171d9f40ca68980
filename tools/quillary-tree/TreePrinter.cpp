#include "TreePrinter.h"

#include <charconv>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "OutputText.h"

namespace quillary::tree_tool {
namespace {

// Lines gathered and written a block at a time: a write per line costs more than the line
// (the stream takes its lock for each). Each line is put straight into the block, piece by
// piece, without a check of room per piece: the room for the whole line is made first.
class BlockWriter {
 public:
  explicit BlockWriter(std::FILE* out) : out_(out), block_(2 * kBlock) {}
  bool ok() const { return ok_; }
  // Where the next `size` bytes go; End() says where they ended.
  char* Room(std::size_t size) {
    if (used_ + size > block_.size()) {
      Flush();
      if (size > block_.size()) block_.resize(size);
    }
    return block_.data() + used_;
  }
  // Ends what was put at Room(): writes the block once it is full; false once a write failed.
  bool End(const char* end) {
    used_ = static_cast<std::size_t>(end - block_.data());
    if (used_ >= kBlock) Flush();
    return ok_;
  }
  bool Finish() {
    Flush();
    if (std::fflush(out_) != 0) ok_ = false;
    return ok_;
  }

 private:
  static constexpr std::size_t kBlock = 1 << 16;
  void Flush() {
    if (ok_ && std::fwrite(block_.data(), 1, used_, out_) != used_) ok_ = false;
    used_ = 0;
  }
  std::FILE* out_;
  std::vector<char> block_;
  std::size_t used_ = 0;
  bool ok_ = true;
};

char* Put(char* at, std::string_view text) {
  std::memcpy(at, text.data(), text.size());
  return at + text.size();
}

}  // namespace

bool PrintLineage(LineageModel& model, std::FILE* out, TreeForm form, std::size_t maxDepth) {
  BlockWriter writer(out);
  const bool json = form == TreeForm::kJson;
  if (json) writer.End(Put(writer.Room(1), "["));
  // The path from the root to the item being printed: each level's item and the next of its
  // children to print.
  struct Level {
    LineageModel::Item item;
    std::size_t next, count;
  };
  std::vector<Level> path{{LineageModel::kRoot, 0, model.ChildCount(LineageModel::kRoot)}};
  bool first = true;    // no item printed yet at this level
  std::string escaped;  // a label that cannot be printed as it is, made printable
  while (!path.empty()) {
    Level& level = path.back();
    if (level.next == level.count) {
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
    path.push_back({item, 0, depth < maxDepth ? model.ChildCount(item) : 0});
    first = true;
  }
  if (json && writer.ok()) writer.End(Put(writer.Room(3), "\n]\n"));
  return writer.Finish();
}

}  // namespace quillary::tree_tool
