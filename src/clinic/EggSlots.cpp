/*
 * Supplies the clinic's parent candidates, default genders and control states.
 */
#include "clinic/EggSlots.h"

#include "catalogue/GameInstallation.h"
#include "platform/files/FileSystem.h"

namespace quillary {

std::vector<const CreatureRecord*> EggCandidates(files::FileSystem& files,
                                                 const CreatureRecord* first,
                                                 std::string_view geneticsDirectory) {
  std::vector<const CreatureRecord*> candidates;
  for (const CreatureRecord* r = first; r; r = r->pNext) {
    const auto genome = GenomeFilePath(geneticsDirectory, r->pszGenomeId);
    // Refused identifiers and genomes that are not found both drop the record; the rest keep list
    // order.
    if (genome && files.FindIgnoringCase(*genome)) candidates.push_back(r);
  }
  return candidates;
}

EggGender DefaultGender(int slot) { return slot % 2 == 1 ? EggGender::kMale : EggGender::kFemale; }

void ApplySlotEnabling(const std::array<bool, kEggSlots>& ticked,
                       const std::function<void(int id, bool enabled)>& enable) {
  // Each slot owns two neighbouring ids in both ranges: i = 4 and 5 both read ticked[2], switching
  // 1039 and 1040, then 1027 and 1028.
  for (int i = 0; i < 2 * kEggSlots; ++i) {
    const bool on = ticked[static_cast<std::size_t>(i / 2)];
    enable(1035 + i, on);
    enable(1023 + i, on);
  }
}

}  // namespace quillary
