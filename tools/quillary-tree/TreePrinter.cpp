#include "TreePrinter.h"

#include <charconv>
#include <string>

#include "OutputText.h"

namespace quillary::tree_tool {

TreePrinter::TreePrinter(std::FILE* out, TreeForm form, std::size_t maxDepth)
    : out_(out), form_(form), maxDepth_(maxDepth) {
  pending_.reserve(2 * kBlock);
  if (form_ == TreeForm::kJson) Write("[");
}

// Lines are gathered and written a block at a time: a write per line costs more than the
// line (the stream takes its lock for each).
void TreePrinter::Write(std::string_view text) {
  pending_ += text;
  if (pending_.size() >= kBlock) Flush();
}

void TreePrinter::Flush() {
  if (ok_ && std::fwrite(pending_.data(), 1, pending_.size(), out_) != pending_.size()) ok_ = false;
  pending_.clear();
}

void TreePrinter::CloseItem() {
  open_.pop_back();
  if (form_ == TreeForm::kJson) Write("]}");
  first_ = false;
}

TreeItem TreePrinter::InsertItem(TreeItem parent, std::string_view label, int picture) {
  // A closed output ends the walk: nothing more is printed, so nothing more is made.
  if (!ok_) return kNoItem;
  // Close the items that are done: everything below the new item's parent.
  while (!open_.empty() && open_.back() != parent) CloseItem();
  if (parent != kNoItem && open_.empty()) return kNoItem;  // not a line being printed
  if (open_.size() > maxDepth_) return kNoItem;

  std::string& line = pending_;
  if (form_ == TreeForm::kText) {
    line.append(2 * open_.size(), ' ');
    AppendTextLabel(line, label);
    line += '\n';
  } else {
    if (!first_) line += ',';
    line += "{\"label\":";
    AppendJsonString(line, label);
    line += ",\"picture\":";
    char digits[16];
    const auto [end, error] = std::to_chars(digits, digits + sizeof digits, picture);
    line.append(digits, error == std::errc() ? end : digits);
    line += ",\"children\":[";
  }
  if (pending_.size() >= kBlock) Flush();
  first_ = true;
  open_.push_back(next_);
  return next_++;
}

void TreePrinter::Finish() {
  while (!open_.empty()) CloseItem();
  if (form_ == TreeForm::kJson) Write("]\n");
  Flush();
  if (std::fflush(out_) != 0) ok_ = false;
}

}  // namespace quillary::tree_tool
