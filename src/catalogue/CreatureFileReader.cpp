#include "catalogue/CreatureFileReader.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#if defined(_WIN32) && defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/files/FileSystem.h"

namespace quillary {
namespace {

// The first part of a file read: a player's export, about 90 KB, whole.
constexpr std::size_t kFirstRead = 128 * 1024;

// The name marker: four words, eight bytes apart, then the two length-prefixed texts.
constexpr std::size_t kMarkerSpan = 27;  // "ras" at M to "wee" ending at M + 26
constexpr std::size_t kFirstLengthOffset = 32;

std::string_view IdentifierAt(std::span<const unsigned char> bytes, std::size_t offset) {
  const auto* start = reinterpret_cast<const char*>(bytes.data() + offset);
  // A zero byte among the four ends the text early.
  return {start, strnlen(start, kIdentifierSize)};
}

bool MarkerAt(const unsigned char* m) {
  return std::memcmp(m + 8, "sei", 3) == 0 && std::memcmp(m + 16, "wah", 3) == 0 &&
         std::memcmp(m + 24, "wee", 3) == 0;
}

// The first `byte` in [from, to), or null. Most of a load is this search: a real export's marker
// lies some 80 KB in. The C library's memchr is the fastest there is where it is vectorized, as
// glibc's is; the Windows build's comes from the C runtime DLL, which under Wine is a loop of
// single bytes that cost more than all the rest of a load, so there sixteen bytes are compared at
// once (SSE2, which every x86-64 processor has), or eight with the classic test for a zero byte
// in a word.
const unsigned char* FindByte(const unsigned char* from, const unsigned char* to,
                              unsigned char byte) {
#if defined(_WIN32) && defined(__SSE2__)
  const __m128i pattern = _mm_set1_epi8(static_cast<char>(byte));
  for (; to - from >= 16; from += 16) {
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
    if (const int found = _mm_movemask_epi8(_mm_cmpeq_epi8(block, pattern)))
      return from + __builtin_ctz(static_cast<unsigned>(found));
  }
#elif defined(_WIN32)
  constexpr std::uint64_t kOnes = 0x0101010101010101ull, kHighs = 0x8080808080808080ull;
  const std::uint64_t pattern = kOnes * byte;
  while (to - from >= 8) {
    std::uint64_t word;
    std::memcpy(&word, from, sizeof word);
    word ^= pattern;  // a zero byte where `byte` is
    if ((word - kOnes) & ~word & kHighs) break;
    from += 8;
  }
#endif
  return static_cast<const unsigned char*>(
      std::memchr(from, byte, static_cast<std::size_t>(to - from)));
}

// The buffers for first parts, kept between reads: a load reads thousands of files one after
// another, and a fresh block of that size each time costs pages mapped and unmapped each time
// (the heap gives blocks so large back to the kernel, under Wine too). The threads that read at
// once take and give back buffers without a lock; the buffers belong to no thread, for the
// threads that read come and go (the window starts one for every load).
class FirstPartShelf {
 public:
  ~FirstPartShelf() {
    for (auto& slot : slots_) delete[] slot.load();
  }
  unsigned char* Take() {
    for (auto& slot : slots_)
      if (unsigned char* buffer = slot.exchange(nullptr)) return buffer;
    return new unsigned char[kFirstRead];
  }
  void GiveBack(unsigned char* buffer) {
    for (auto& slot : slots_) {
      unsigned char* empty = nullptr;
      if (slot.compare_exchange_strong(empty, buffer)) return;
    }
    delete[] buffer;  // more readers at once than places on the shelf
  }

 private:
  std::array<std::atomic<unsigned char*>, 8> slots_{};
};

FirstPartShelf& TheFirstPartShelf() {
  static FirstPartShelf shelf;
  return shelf;
}

// A buffer of kFirstRead bytes from the shelf, for as long as it lives.
class FirstPartLease {
 public:
  FirstPartLease() : buffer_(TheFirstPartShelf().Take()) {}
  FirstPartLease(const FirstPartLease&) = delete;
  FirstPartLease& operator=(const FirstPartLease&) = delete;
  ~FirstPartLease() { TheFirstPartShelf().GiveBack(buffer_); }
  unsigned char* get() const { return buffer_; }

 private:
  unsigned char* buffer_;
};

}  // namespace

std::optional<CreatureFileFields> ParseCreatureFile(std::span<const unsigned char> bytes) {
  // Shorter than this, no marker fits behind the identifiers.
  if (bytes.size() < kMarkerSearchStart + kMarkerSpan) return std::nullopt;

  // Candidate positions are found by their first word, "ras", by its first byte.
  const unsigned char* const begin = bytes.data();
  const unsigned char* const lastStart = begin + bytes.size() - kMarkerSpan;
  const unsigned char* m = begin + kMarkerSearchStart;
  while (m <= lastStart) {
    m = FindByte(m, lastStart + 1, 'r');
    if (!m) return std::nullopt;
    if (m[1] == 'a' && m[2] == 's' && MarkerAt(m)) break;
    ++m;
  }
  if (m > lastStart) return std::nullopt;

  // Only the first marker counts: a name that runs past the end yields nothing.
  const std::size_t markerOffset = static_cast<std::size_t>(m - begin);
  std::size_t at = markerOffset + kFirstLengthOffset;
  if (at >= bytes.size()) return std::nullopt;
  at += 1 + bytes[at];  // skip the leading text
  if (at >= bytes.size()) return std::nullopt;
  const std::size_t nameLength = bytes[at];
  const std::size_t nameStart = at + 1;
  if (nameStart + nameLength > bytes.size()) return std::nullopt;

  const auto* name = reinterpret_cast<const char*>(begin + nameStart);
  return CreatureFileFields{{name, strnlen(name, nameLength)},
                            IdentifierAt(bytes, kGenomeIdOffset),
                            IdentifierAt(bytes, kMotherIdOffset),
                            IdentifierAt(bytes, kFatherIdOffset)};
}

std::unique_ptr<CreatureRecord> ReadCreatureRecord(files::FileReader& reader) {
  try {
    const std::uint64_t fileSize = reader.Size();
    if (fileSize == 0 || fileSize > kMaxCreatureFileSize) return nullptr;

    // Read as far as the name, not the whole file: a first part that holds a real export whole,
    // then twice as much each time the name is not in what was read. A name found in the first
    // bytes is the one the whole file gives, since only the first marker counts.
    const FirstPartLease firstPart;
    std::unique_ptr<unsigned char[]> larger;  // for a name beyond the first part
    unsigned char* bytes = firstPart.get();
    std::size_t wanted = static_cast<std::size_t>(std::min<std::uint64_t>(fileSize, kFirstRead));
    std::size_t size = 0;
    std::optional<CreatureFileFields> fields;
    for (;;) {
      while (size < wanted) {
        const auto n = reader.Read({bytes + size, wanted - size});
        if (!n) return nullptr;
        if (*n == 0) break;
        size += *n;
      }
      fields = ParseCreatureFile({bytes, size});
      if (fields || size < wanted || size >= fileSize) break;
      wanted = static_cast<std::size_t>(std::min<std::uint64_t>(fileSize, 2 * wanted));
      std::unique_ptr<unsigned char[]> grown(new unsigned char[wanted]);
      std::memcpy(grown.get(), bytes, size);
      larger = std::move(grown);
      bytes = larger.get();
    }
    if (!fields) return nullptr;

    auto record = std::make_unique<CreatureRecord>();
    record->pszName = fields->name;
    record->pszGenomeId = fields->genomeId;
    record->pszMotherId = fields->motherId;
    record->pszFatherId = fields->fatherId;
    return record;
  } catch (const std::bad_alloc&) {
    // Memory exhausted: the entry yields no record, like any other unusable entry.
    return nullptr;
  }
}

void ReadCreatureFile(files::FileSystem& files, const std::string& directory,
                      const std::string& fileName, CreatureRecord** head) {
  std::string path = files::JoinPath(directory, fileName);
  const auto file = files.OpenRegularFile(path);
  if (!file) return;
  auto record = ReadCreatureRecord(**file);
  if (!record) return;
  record->pszFilePath = std::move(path);
  PushFront(*head, std::move(record));
}

}  // namespace quillary
