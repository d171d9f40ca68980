#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "catalogue/CreatureRecord.h"
#include "platform/files/FileSystem.h"

namespace quillary {

// Where the reader looks in an exported creature file.
inline constexpr std::size_t kGenomeIdOffset = 2139;
inline constexpr std::size_t kMotherIdOffset = 2143;
inline constexpr std::size_t kFatherIdOffset = 2147;
inline constexpr std::size_t kIdentifierSize = 4;
inline constexpr std::size_t kMarkerSearchStart = 2151;

// What an exported creature file yields, as views into its bytes.
struct CreatureFileFields {
  std::string_view name;
  std::string_view genomeId;
  std::string_view motherId;
  std::string_view fatherId;
};

// The fields of an exported creature file held in `bytes`, or nothing when the file does not
// hold them (too short, no name marker, a name that runs past the end). Length bytes count
// 0 to 255. Reads no byte outside `bytes`.
std::optional<CreatureFileFields> ParseCreatureFile(std::span<const unsigned char> bytes);

// A larger file is no export: it yields no record, and is not read.
inline constexpr std::uint64_t kMaxCreatureFileSize = 16 << 20;

// The record an opened exported file yields, its path left empty, or nothing when it yields
// none (as ParseCreatureFile, or when it cannot be read or memory runs out). The file is read
// only as far as its name, and not at all when it is empty or larger than the cap above.
std::unique_ptr<CreatureRecord> ReadCreatureRecord(files::FileReader& reader);

// Reads the file `fileName` of `directory` and, when it yields a record, puts the record at
// the head of the list held by `head`. The file is read only as far as its name. Every failure
// is silent and leaves the list unchanged.
void ReadCreatureFile(files::FileSystem& files, const std::string& directory,
                      const std::string& fileName, CreatureRecord** head);

}  // namespace quillary
