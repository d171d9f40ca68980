/*
 * Makes the bytes of an exported creature file from a layout and writes them out. The whole buffer
 * is filled with repeatable noise first, then the identifiers, marker words and length-prefixed
 * texts are laid over it, so the filling has to come first. Equal layouts give equal bytes.
 */
#include "ExpFileWriter.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <stdexcept>

namespace quillary::demo {
namespace {

// Filler that looks like the game's data but can never spell a marker word: only bytes below
// 'a' or above 'z', so no "ras", "sei", "wah" or "wee" appears by chance.
void Fill(std::vector<unsigned char>& bytes, std::size_t from, std::size_t to, unsigned seed) {
  // Unsigned arithmetic wraps by definition, so a seed gives the same bytes on hosts with a 32-bit
  // unsigned.
  unsigned state = seed * 2654435761u + 12345u;
  for (std::size_t i = from; i < to; ++i) {
    state = state * 1103515245u + 12345u;
    auto b = static_cast<unsigned char>(state >> 16);
    // Moves 'a' to 'z' (0x61 to 0x7A) down to 0x21 to 0x3A, which holds no letters.
    if (b >= 'a' && b <= 'z') b = static_cast<unsigned char>(b - 0x40);
    bytes[i] = b;
  }
}

// The field is four bytes wide: a shorter identifier is padded with zeros and a longer one is cut.
void PutIdentifier(std::vector<unsigned char>& bytes, std::size_t offset, const std::string& id) {
  for (std::size_t i = 0; i < 4; ++i)
    bytes[offset + i] = i < id.size() ? static_cast<unsigned char>(id[i]) : 0;
}

}  // namespace

ExpFileLayout RealisticSize(ExpFileLayout layout) {
  layout.markerOffset = 83000;
  layout.size = 90000;
  return layout;
}

std::vector<unsigned char> MakeExpBytes(const ExpFileLayout& layout) {
  // Each text's length must fit in one byte, and the last identifier ends at 2147 + 4 = 2151, so
  // an earlier marker would overwrite it.
  if (layout.leadingText.size() > 255 || layout.name.size() > 255 || layout.markerOffset < 2151)
    throw std::invalid_argument("not an exported creature file layout");
  // The 34 is 32 bytes of marker block and two length bytes. With the marker at 83000, no leading
  // text and the name "Alba", the end is 83038. A smaller `size` is raised to this end.
  const std::size_t end = layout.markerOffset + 34 + layout.leadingText.size() + layout.name.size();
  std::vector<unsigned char> bytes(std::max(end, layout.size));
  Fill(bytes, 0, bytes.size(), static_cast<unsigned>(layout.name.size() + layout.genomeId.size()));
  PutIdentifier(bytes, 2139, layout.genomeId);
  PutIdentifier(bytes, 2143, layout.motherId);
  PutIdentifier(bytes, 2147, layout.fatherId);
  const std::size_t m = layout.markerOffset;
  std::memcpy(&bytes[m], "ras", 3);
  std::memcpy(&bytes[m + 8], "sei", 3);
  std::memcpy(&bytes[m + 16], "wah", 3);
  std::memcpy(&bytes[m + 24], "wee", 3);
  bytes[m + 32] = static_cast<unsigned char>(layout.leadingText.size());
  std::copy(layout.leadingText.begin(), layout.leadingText.end(), bytes.begin() + m + 33);
  const std::size_t nameAt = m + 33 + layout.leadingText.size();
  bytes[nameAt] = static_cast<unsigned char>(layout.name.size());
  std::copy(layout.name.begin(), layout.name.end(), bytes.begin() + nameAt + 1);
  return bytes;
}

void WriteBytes(const std::filesystem::path& path, const std::vector<unsigned char>& bytes) {
  // A bare file name has an empty parent, which is not a folder to create.
  if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  // Flushing before the test brings out errors still held back by buffering; a failed open shows
  // here too.
  if (!out.flush()) throw std::runtime_error("cannot write " + path.string());
}

void WriteExpFile(const std::filesystem::path& path, const ExpFileLayout& layout) {
  WriteBytes(path, MakeExpBytes(layout));
}

}  // namespace quillary::demo
