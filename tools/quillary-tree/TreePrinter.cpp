#include "TreePrinter.h"

#include <charconv>
#include <string>
#include <vector>

#include "OutputText.h"

namespace quillary::tree_tool {
namespace {

// Lines gathered and written a block at a time: a write per line costs more than the line
// (the stream takes its lock for each).
class BlockWriter {
 public:
  explicit BlockWriter(std::FILE* out) : out_(out) { pending_.reserve(2 * kBlock); }
  std::string& pending() { return pending_; }
  bool ok() const { return ok_; }
  // Writes what is pending once a block is full; false once a write has failed.
  bool MaybeFlush() {
    if (pending_.size() >= kBlock) Flush();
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
    if (ok_ && std::fwrite(pending_.data(), 1, pending_.size(), out_) != pending_.size())
      ok_ = false;
    pending_.clear();
  }
  std::FILE* out_;
  std::string pending_;  // kept, so that a line allocates nothing
  bool ok_ = true;
};

}  // namespace

bool PrintLineage(LineageModel& model, std::FILE* out, TreeForm form, std::size_t maxDepth) {
  BlockWriter writer(out);
  std::string& line = writer.pending();
  const bool json = form == TreeForm::kJson;
  if (json) line += '[';
  // The path from the root to the item being printed: each level's item and the next of its
  // children to print.
  struct Level {
    LineageModel::Item item;
    std::size_t next, count;
  };
  std::vector<Level> path{{LineageModel::kRoot, 0, model.ChildCount(LineageModel::kRoot)}};
  bool first = true;  // no item printed yet at this level
  while (!path.empty()) {
    Level& level = path.back();
    if (level.next == level.count) {
      model.ForgetChildren(level.item);
      path.pop_back();
      if (json && !path.empty()) line += "]}";
      first = false;
      continue;
    }
    const LineageModel::Item item = model.Child(level.item, level.next++);
    const std::size_t depth = path.size() - 1;
    if (json) {
      line += first ? "\n" : ",\n";
      line += "{\"label\":";
      AppendJsonString(line, model.Label(item));
      line += ",\"picture\":";
      char digits[16];
      const auto [end, error] = std::to_chars(digits, digits + sizeof digits, model.Picture(item));
      line.append(digits, error == std::errc() ? end : digits);
      line += ",\"children\":[";
    } else {
      line.append(2 * depth, ' ');
      AppendTextLabel(line, model.Label(item));
      line += '\n';
    }
    if (!writer.MaybeFlush()) break;  // a closed output ends the walk: nothing more is made
    path.push_back({item, 0, depth < maxDepth ? model.ChildCount(item) : 0});
    first = true;
  }
  if (json && writer.ok()) line += "\n]\n";
  return writer.Finish();
}

}  // namespace quillary::tree_tool
