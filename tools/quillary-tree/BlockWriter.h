#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <vector>
#ifndef _WIN32
#include <sys/uio.h>
#endif

namespace quillary::tree_tool {

inline char* Put(char* at, std::string_view text) {
  std::memcpy(at, text.data(), text.size());
  return at + text.size();
}

// Output gathered and written a block at a time: a write per line costs more than the line
// (the stream takes its lock for each). Each line is put straight into the block, piece by
// piece, without a check of room per piece: the room for the whole line is made first.
//
// Bytes that lie elsewhere and stay there unchanged until Finish() (the printer's copies of
// what it printed before: most of a large view) are not copied into the block where the stream
// has a file descriptor: they are written from where they lie, between the block's bytes, many
// pieces a system call.
//
// The output from a mark on can be kept (KeepFrom()): it stays readable, as the pieces it was
// written in (KeptSince()), until KeepFrom() moves on.
class BlockWriter {
 public:
  // A place in the output.
  struct Mark {
    std::uint64_t offset = 0;        // the bytes before it
    std::uint64_t throughBlock = 0;  // those of them that went through the block
    std::size_t lasting = 0;         // the lasting pieces kept before it
  };
  // Writes to `out`; where it has a file descriptor, past out's buffer, which is flushed first.
  explicit BlockWriter(std::FILE* out);
  BlockWriter(const BlockWriter&) = delete;
  BlockWriter& operator=(const BlockWriter&) = delete;

  bool ok() const { return ok_; }
  // Where the next `size` bytes go; End() says where they ended.
  char* Room(std::size_t size) {
    if (used_ + size > block_.size()) MakeRoom(size);
    return block_.data() + used_;
  }
  // Ends what was put at Room(): writes once enough is waiting; false once a write failed.
  bool End(const char* end) {
    used_ = static_cast<std::size_t>(end - block_.data());
    if (used_ - written_ >= kBlock) Flush();
    return ok_;
  }
  // Writes `bytes`, which must stay where they are, unchanged, while MayStillRead() says so of
  // the place in the output where they were written (Here().offset before the call).
  bool WriteLasting(std::string_view bytes);
  bool MayStillRead(std::uint64_t writtenAt) const;

  Mark Here() const {
    return {lastingBytes_ + blockBase_ + used_, blockBase_ + used_,
            lastingBase_ + lastingKept_.size()};
  }
  // The bytes written since `mark`.
  std::uint64_t BytesSince(const Mark& mark) const { return Here().offset - mark.offset; }
  // Keeps what is written from `mark` on, which is here or at or after the mark kept so far.
  void KeepFrom(const Mark& mark);
  void KeepNothing();
  // The pieces of the output from `mark`, which is kept, up to here, in order.
  void KeptSince(const Mark& mark, std::vector<std::string_view>& pieces) const;
  // Writes all that waits; whether every write reached the stream.
  bool Finish();

 private:
  static constexpr std::size_t kBlock = 1 << 16;
  void MakeRoom(std::size_t size);
  // Writes what is waiting; forgets the block's bytes unless they are kept.
  void Flush();
  std::string_view Block(std::uint64_t from, std::uint64_t to) const {
    return {block_.data() + (from - blockBase_), static_cast<std::size_t>(to - from)};
  }

  std::FILE* out_;
  std::vector<char> block_;
  std::size_t used_ = 0, written_ = 0;  // block_'s bytes up to written_ are written or waiting
  std::uint64_t blockBase_ = 0;         // the bytes that went through the block before block_[0]
  std::uint64_t lastingBytes_ = 0;      // the bytes written from where they lie
  bool keeping_ = false;
  Mark keep_;
  // The lasting pieces written since keep_, each where it stands among the block's bytes.
  struct Lasting {
    std::uint64_t throughBlock;
    std::string_view bytes;
  };
  std::vector<Lasting> lastingKept_;
  std::size_t lastingBase_ = 0;  // the lasting pieces kept before lastingKept_[0]
  bool ok_ = true;
#ifndef _WIN32
  // The pieces waiting for one writev: the block's bytes up to written_, and lasting bytes.
  int descriptor_ = -1;  // none: everything goes through the block and the stream
  std::vector<iovec> pieces_;
  std::size_t waiting_ = 0;      // bytes in pieces_
  std::uint64_t flushedAt_ = 0;  // the size of the output at the last writev
#endif
};

}  // namespace quillary::tree_tool
