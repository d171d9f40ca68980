#include "BlockWriter.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#ifndef _WIN32
#include <unistd.h>
#endif

namespace quillary::tree_tool {
namespace {

#ifndef _WIN32
// A writev takes at most IOV_MAX pieces. Lasting bytes wait until a few MiB have gathered:
// enough that the calls cost nothing beside the bytes, and few enough that a reader that has
// gone (`| head`) stops the walk soon.
constexpr std::size_t kMaxPieces = IOV_MAX, kMaxWaiting = 4 << 20;

// Writes every piece, going on after a write of part of them; false when a write failed.
bool WriteAll(int descriptor, std::vector<iovec>& pieces) {
  for (std::size_t first = 0; first < pieces.size();) {
    const auto count = static_cast<int>(std::min(pieces.size() - first, kMaxPieces));
    const ssize_t written = ::writev(descriptor, pieces.data() + first, count);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    for (auto left = static_cast<std::size_t>(written); left > 0;) {
      iovec& piece = pieces[first];
      const std::size_t step = std::min(left, piece.iov_len);
      piece.iov_base = static_cast<char*>(piece.iov_base) + step;
      piece.iov_len -= step;
      left -= step;
      if (piece.iov_len == 0) ++first;
    }
  }
  return true;
}
#endif

}  // namespace

BlockWriter::BlockWriter(std::FILE* out) : out_(out), block_(2 * kBlock) {
#ifndef _WIN32
  descriptor_ = ::fileno(out);  // -1 for a stream in memory
  if (descriptor_ >= 0 && std::fflush(out) != 0) ok_ = false;
#endif
}

bool BlockWriter::WriteLasting(std::string_view bytes) {
#ifndef _WIN32
  if (descriptor_ >= 0) {
    if (bytes.empty()) return ok_;
    if (used_ > written_) pieces_.push_back({block_.data() + written_, used_ - written_});
    written_ = used_;
    pieces_.push_back({const_cast<char*>(bytes.data()), bytes.size()});
    waiting_ += bytes.size();
    lastingBytes_ += bytes.size();
    if (keeping_) lastingKept_.push_back({blockBase_ + used_, bytes});
    if (pieces_.size() + 1 >= kMaxPieces || waiting_ >= kMaxWaiting) Flush();
    return ok_;
  }
#endif
  return End(Put(Room(bytes.size()), bytes));
}

bool BlockWriter::MayStillRead([[maybe_unused]] std::uint64_t writtenAt) const {
#ifndef _WIN32
  // Lasting bytes wait for the next writev, and those kept are read for what is kept.
  return descriptor_ >= 0 && (writtenAt >= flushedAt_ || (keeping_ && writtenAt >= keep_.offset));
#else
  return false;  // they are copied at once
#endif
}

void BlockWriter::KeepFrom(const Mark& mark) {
  // The lasting pieces before the mark are no longer read.
  const auto passed = static_cast<std::ptrdiff_t>(mark.lasting - lastingBase_);
  lastingKept_.erase(lastingKept_.begin(), lastingKept_.begin() + passed);
  lastingBase_ = mark.lasting;
  keeping_ = true;
  keep_ = mark;
}

void BlockWriter::KeepNothing() {
  lastingBase_ += lastingKept_.size();
  lastingKept_.clear();
  keeping_ = false;
}

void BlockWriter::KeptSince(const Mark& mark, std::vector<std::string_view>& pieces) const {
  pieces.clear();
  std::uint64_t at = mark.throughBlock;
  for (std::size_t i = mark.lasting - lastingBase_; i < lastingKept_.size(); ++i) {
    const Lasting& lasting = lastingKept_[i];
    if (lasting.throughBlock > at) pieces.push_back(Block(at, lasting.throughBlock));
    at = lasting.throughBlock;
    pieces.push_back(lasting.bytes);
  }
  if (blockBase_ + used_ > at) pieces.push_back(Block(at, blockBase_ + used_));
}

void BlockWriter::MakeRoom(std::size_t size) {
  Flush();
  // Only the kept bytes are left: moved to the front.
  const std::size_t kept =
      keeping_ ? static_cast<std::size_t>(keep_.throughBlock - blockBase_) : used_;
  std::memmove(block_.data(), block_.data() + kept, used_ - kept);
  blockBase_ += kept;
  used_ -= kept;
  written_ = used_;
  // Room for a block more than asked: a large kept stretch is moved once a block.
  if (used_ + size + kBlock > block_.size())
    block_.resize(std::max(2 * block_.size(), used_ + size + kBlock));
}

void BlockWriter::Flush() {
#ifndef _WIN32
  if (descriptor_ >= 0) {
    if (used_ > written_) pieces_.push_back({block_.data() + written_, used_ - written_});
    if (ok_ && !WriteAll(descriptor_, pieces_)) ok_ = false;
    pieces_.clear();
    waiting_ = 0;
    flushedAt_ = Here().offset;
  } else
#endif
  {
    const std::size_t size = used_ - written_;
    if (ok_ && std::fwrite(block_.data() + written_, 1, size, out_) != size) ok_ = false;
  }
  written_ = used_;
  if (!keeping_) {
    blockBase_ += used_;
    used_ = written_ = 0;
  }
}

bool BlockWriter::Finish() {
  Flush();
  if (std::fflush(out_) != 0) ok_ = false;
  return ok_;
}

}  // namespace quillary::tree_tool
