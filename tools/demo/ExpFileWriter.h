#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

namespace quillary::demo {

// An exported creature file as the game lays it out, in so far as Quillary reads it.
struct ExpFileLayout {
  std::string genomeId{};  // up to four bytes each; shorter ones are padded with zero bytes
  std::string motherId{};
  std::string fatherId{};
  std::string name{};         // Windows-1252 bytes
  std::string leadingText{};  // the length-prefixed text between the marker and the name
  std::size_t markerOffset = 2151;
  // The file's size; the bytes behind the name are filler. 0: the file ends after the name.
  std::size_t size = 0;
};

// A real export is about 90 KB with the marker near offset 83,000.
ExpFileLayout RealisticSize(ExpFileLayout layout);

std::vector<unsigned char> MakeExpBytes(const ExpFileLayout& layout);

// Writes the file, creating its directory.
void WriteExpFile(const std::filesystem::path& path, const ExpFileLayout& layout);

void WriteBytes(const std::filesystem::path& path, const std::vector<unsigned char>& bytes);

}  // namespace quillary::demo
