#include "TreePrinter.h"

#include <charconv>
#include <cstdint>
#include <cstring>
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

// Whether no byte of `text` may start a control character (below 0x20, 0x7F, or 0xC2, the
// first byte of U+0080 to U+009F). Eight bytes at a time: it runs for every line printed.
bool IsControlFree(std::string_view text) {
  constexpr std::uint64_t kOnes = 0x0101010101010101ull, kHighs = 0x8080808080808080ull;
  auto hasZero = [](std::uint64_t v) { return ((v - kOnes) & ~v & kHighs) != 0; };
  auto suspect = [&](std::uint64_t w) {
    const bool below = ((w - kOnes * 0x20) & ~w & kHighs) != 0;
    return below || hasZero(w ^ (kOnes * 0x7F)) || hasZero(w ^ (kOnes * 0xC2));
  };
  std::uint64_t w = kOnes * ' ';  // a short text is padded with spaces
  if (text.size() < 8) {
    std::memcpy(&w, text.data(), text.size());
    return !suspect(w);
  }
  for (std::size_t i = 0; i + 8 <= text.size(); i += 8) {
    std::memcpy(&w, text.data() + i, 8);
    if (suspect(w)) return false;
  }
  // The last eight bytes, overlapping what was looked at already.
  std::memcpy(&w, text.data() + text.size() - 8, 8);
  return !suspect(w);
}

// The label with every control character (C0, DEL and C1) replaced, so that it stays on its
// line and no terminal escape reaches the screen.
void AppendTextLabel(std::string& out, std::string_view text) {
  if (IsControlFree(text)) {  // nearly every label
    out += text;
    return;
  }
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
