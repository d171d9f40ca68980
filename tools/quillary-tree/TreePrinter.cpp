#include "TreePrinter.h"

#include <charconv>
#include <string>

namespace quillary::tree_tool {
namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD

void AppendJsonString(std::string& out, std::string_view text) {
  out += '"';
  for (const char c : text) {
    const auto b = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (b < 0x20) {
      static constexpr char kHex[] = "0123456789abcdef";
      out += "\\u00";
      out += kHex[b >> 4];
      out += kHex[b & 0xF];
    } else {
      out += c;  // labels are UTF-8 already
    }
  }
  out += '"';
}

// The label with every control character (C0, DEL and C1) replaced, so that it stays on its
// line and no terminal escape reaches the screen.
void AppendTextLabel(std::string& out, std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto b = static_cast<unsigned char>(text[i]);
    if (b < 0x20 || b == 0x7F) {
      out += kReplacement;
    } else if (b == 0xC2 && i + 1 < text.size() &&
               static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
               static_cast<unsigned char>(text[i + 1]) <= 0x9F) {
      out += kReplacement;  // U+0080 to U+009F
      ++i;
    } else {
      out += text[i];
    }
  }
}

}  // namespace

TreePrinter::TreePrinter(std::FILE* out, Format format, std::size_t maxDepth)
    : out_(out), format_(format), maxDepth_(maxDepth) {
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
  // A closed output ends the walk: nothing more is printed, so nothing more is made.
  if (!ok_) return kNoItem;
  // Close the items that are done: everything below the new item's parent.
  while (!open_.empty() && open_.back() != parent) CloseItem();
  if (parent != kNoItem && open_.empty()) return kNoItem;  // not a line being printed
  if (open_.size() > maxDepth_) return kNoItem;

  line_.clear();
  if (format_ == Format::kText) {
    line_.append(2 * open_.size(), ' ');
    AppendTextLabel(line_, label);
    line_ += '\n';
  } else {
    if (!first_) line_ += ',';
    line_ += "{\"label\":";
    AppendJsonString(line_, label);
    line_ += ",\"picture\":";
    char digits[16];
    const auto [end, error] = std::to_chars(digits, digits + sizeof digits, picture);
    line_.append(digits, error == std::errc() ? end : digits);
    line_ += ",\"children\":[";
  }
  Write(line_);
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
