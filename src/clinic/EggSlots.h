#pragma once

#include <array>
#include <functional>
#include <string_view>
#include <vector>

#include "catalogue/CreatureRecord.h"
#include "platform/files/FileSystem.h"

// The egg clinic's rules: who may be a parent, the slots' defaults, and which of a slot's
// controls the player may use.
namespace quillary {

inline constexpr int kEggSlots = 6;

enum class EggGender { kMale, kFemale };

// The records whose genome file ("%s%s.gen") is in the genetics directory (found as the game
// under Wine would find it, whatever the case of its name), in catalogue order. A record whose
// identifier could name a file outside the directory has no genome file.
std::vector<const CreatureRecord*> EggCandidates(files::FileSystem& files,
                                                 const CreatureRecord* first,
                                                 std::string_view geneticsDirectory);

// Slots 1 to 6 start as M, F, M, F, M, F.
EggGender DefaultGender(int slot);

// A slot's lists and gender buttons can be used exactly when its check box is ticked. Calls
// `enable` for each of the twelve gender buttons and twelve lists, by control id, in the
// order: gender button 1035 + i, then list 1023 + i, for i = 0 to 11 (slot i / 2 + 1).
void ApplySlotEnabling(const std::array<bool, kEggSlots>& ticked,
                       const std::function<void(int id, bool enabled)>& enable);

}  // namespace quillary
