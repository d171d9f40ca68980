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
  unsigned state = seed * 2654435761u + 12345u;
  for (std::size_t i = from; i < to; ++i) {
    state = state * 1103515245u + 12345u;
    auto b = static_cast<unsigned char>(state >> 16);
    if (b >= 'a' && b <= 'z') b = static_cast<unsigned char>(b - 0x40);
    bytes[i] = b;
  }
}

void PutIdentifier(std::vector<unsigned char>& bytes, std::size_t offset, const std::string& id) {
  for (std::size_t i = 0; i < 4; ++i)
    bytes[offset + i] = i < id.size() ? static_cast<unsigned char>(id[i]) : 0;
}

}  // namespace

ExpFileSpec RealisticSize(ExpFileSpec spec) {
  spec.markerOffset = 83000;
  spec.size = 90000;
  return spec;
}

std::vector<unsigned char> MakeExpBytes(const ExpFileSpec& spec) {
  if (spec.leadingText.size() > 255 || spec.name.size() > 255 || spec.markerOffset < 2151)
    throw std::invalid_argument("not an exported creature file layout");
  const std::size_t end = spec.markerOffset + 34 + spec.leadingText.size() + spec.name.size();
  std::vector<unsigned char> bytes(std::max(end, spec.size));
  Fill(bytes, 0, bytes.size(), static_cast<unsigned>(spec.name.size() + spec.genomeId.size()));
  PutIdentifier(bytes, 2139, spec.genomeId);
  PutIdentifier(bytes, 2143, spec.motherId);
  PutIdentifier(bytes, 2147, spec.fatherId);
  const std::size_t m = spec.markerOffset;
  std::memcpy(&bytes[m], "ras", 3);
  std::memcpy(&bytes[m + 8], "sei", 3);
  std::memcpy(&bytes[m + 16], "wah", 3);
  std::memcpy(&bytes[m + 24], "wee", 3);
  bytes[m + 32] = static_cast<unsigned char>(spec.leadingText.size());
  std::copy(spec.leadingText.begin(), spec.leadingText.end(), bytes.begin() + m + 33);
  const std::size_t nameAt = m + 33 + spec.leadingText.size();
  bytes[nameAt] = static_cast<unsigned char>(spec.name.size());
  std::copy(spec.name.begin(), spec.name.end(), bytes.begin() + nameAt + 1);
  return bytes;
}

void WriteBytes(const std::filesystem::path& path, const std::vector<unsigned char>& bytes) {
  if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (!out.flush()) throw std::runtime_error("cannot write " + path.string());
}

void WriteExpFile(const std::filesystem::path& path, const ExpFileSpec& spec) {
  WriteBytes(path, MakeExpBytes(spec));
}

}  // namespace quillary::demo
