#pragma once

#include <memory>
#include <string>

namespace quillary {

// One exported creature of the catalogue. The texts are the file's bytes (names in the game's
// Windows-1252), owned by the record; the four links own nothing.
struct CreatureRecord {
  std::string pszName{};      // may be empty
  std::string pszFilePath{};  // the directory, the separator, the file name
  std::string pszGenomeId{};  // zero to four bytes each
  std::string pszMotherId{};
  std::string pszFatherId{};
  CreatureRecord* pMother = nullptr;  // null when no record has the mother's identifier
  CreatureRecord* pFather = nullptr;
  CreatureRecord* pNext = nullptr;  // towards the tail
  CreatureRecord* pPrev = nullptr;  // towards the head
};

// The extra record that ends every catalogue that holds at least one creature.
inline constexpr const char* kGrendelName = "Grendel";
inline constexpr const char* kGrendelGenomeId = "Gren";

// Puts `record` at the head of the list whose head is `head`; the list takes it over.
void PushFront(CreatureRecord*& head, std::unique_ptr<CreatureRecord> record);

// Appends the Grendel record behind the last record of a non-empty list.
void AppendGrendelRecord(CreatureRecord* head);

// Releases every record of the list; `head` becomes null.
void FreeCatalogue(CreatureRecord*& head);

// A whole list, released with its owner.
struct CatalogueRelease {
  void operator()(CreatureRecord* head) const { FreeCatalogue(head); }
};
using OwnedCatalogue = std::unique_ptr<CreatureRecord, CatalogueRelease>;

}  // namespace quillary
