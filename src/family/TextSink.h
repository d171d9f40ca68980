#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace quillary {

// Where an export's text goes, a piece at a time; false when the output failed or was closed,
// and the writer then stops.
using TextSink = std::function<bool(std::string_view)>;

// A sink that appends everything to `text`, for a file written whole or a text kept in memory.
inline TextSink AppendingTo(std::string& text) {
  return [&text](std::string_view piece) {
    text += piece;
    return true;
  };
}

// Gathers small writes into pieces of about 64 KiB for a sink.
class ChunkedOutput {
 public:
  explicit ChunkedOutput(const TextSink& sink) : sink_(sink) { buffer_.reserve(kPiece + 1024); }
  ChunkedOutput(const ChunkedOutput&) = delete;
  ChunkedOutput& operator=(const ChunkedOutput&) = delete;

  void Put(std::string_view text) {
    buffer_ += text;
    if (buffer_.size() >= kPiece) Flush();
  }
  // The text is handed on now; false once any piece failed.
  bool Flush() {
    if (ok_ && !buffer_.empty()) ok_ = sink_(buffer_);
    buffer_.clear();
    return ok_;
  }
  bool ok() const { return ok_; }

 private:
  static constexpr std::size_t kPiece = 64 * 1024;
  const TextSink& sink_;
  std::string buffer_;
  bool ok_ = true;
};

}  // namespace quillary
