#include "TreePrinter.h"

#include <string>

namespace quillary::tree_tool {
namespace {

void AppendJsonString(std::string& out, std::string_view text) {
  out += '"';
  for (const char c : text) {
    const auto b = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (b < 0x20) {
      char buffer[8];
      std::snprintf(buffer, sizeof buffer, "\\u%04x", b);
      out += buffer;
    } else {
      out += c;  // labels are UTF-8 already
    }
  }
  out += '"';
}

}  // namespace

TreePrinter::TreePrinter(std::FILE* out, Format format) : out_(out), format_(format) {
  if (format_ == Format::kJson) Write("[");
}

void TreePrinter::Write(std::string_view text) {
  if (ok_ && std::fwrite(text.data(), 1, text.size(), out_) != text.size()) ok_ = false;
}

void TreePrinter::CloseItem() {
  open_.pop_back();
  if (format_ == Format::kJson) Write("]}");
  first_ = false;
}

TreeItem TreePrinter::InsertItem(TreeItem parent, std::string_view label, int picture) {
  // Close the items that are done: everything below the new item's parent.
  while (!open_.empty() && open_.back() != parent) CloseItem();
  if (parent != kNoItem && open_.empty()) return kNoItem;  // not a line being printed

  std::string line;
  if (format_ == Format::kText) {
    line.assign(2 * open_.size(), ' ');
    line += label;
    line += '\n';
  } else {
    if (!first_) line += ',';
    line += "{\"label\":";
    AppendJsonString(line, label);
    line += ",\"picture\":" + std::to_string(picture) + ",\"children\":[";
  }
  Write(line);
  first_ = true;
  open_.push_back(next_);
  return next_++;
}

void TreePrinter::Finish() {
  while (!open_.empty()) CloseItem();
  if (format_ == Format::kJson) Write("]\n");
  if (std::fflush(out_) != 0) ok_ = false;
}

}  // namespace quillary::tree_tool
