#pragma once

#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue/CreatureRecord.h"
#include "clinic/EggSlots.h"
#include "platform/files/FileSystem.h"
#include "platform/registry/Registry.h"

namespace quillary {

inline constexpr std::string_view kEggNotice =
    "New eggs will now be created in the Hatchery.\n\nPlease note that you will not be able to "
    "track the\nancestors of any Norn Eggs created here. The parents\nof all norns created in "
    "this clinic will always show in\nthe Quillary as 'mumXX' and 'dadXX'.";

// One row of the clinic as "Lay Eggs" reads it. A parent is null when its list has no
// selection.
struct EggSlot {
  bool set = false;
  const CreatureRecord* father = nullptr;
  const CreatureRecord* mother = nullptr;
  EggGender gender = EggGender::kMale;
};

// What the egg order needs of the clinic: messages to the player, modal, each returning once
// it is dismissed.
class EggOrderPrompts {
 public:
  virtual ~EggOrderPrompts() = default;
  virtual void ShowMessage(std::string_view text) = 0;
};

struct EggOrderOutcome {
  std::string order;                // six characters of "x", "0" and "1"
  std::vector<int> notPrepared;     // set slots whose copies failed
  std::vector<int> withoutParents;  // set slots with no parent to choose
  bool orderGiven = false;          // "Eggstra" was written
};

// "Lay Eggs": for each slot in order, "x" when it is not set; otherwise the mother's genome
// copied to "%smum%d.gen", then the father's to "%sdad%d.gen", and "0" for male or "1" for
// female. A set slot whose copies did not both succeed, or that has no parents, counts as set
// but is left out of the order ("x"). When any slot is set: the notice, then the order written
// to the Hatchery's "Eggstra", then one message naming whatever went wrong. Nothing is undone.
// The genome files are found and copied in `files`.
EggOrderOutcome LayEggs(const std::array<EggSlot, kEggSlots>& slots,
                        std::string_view geneticsDirectory, Registry& registry,
                        EggOrderPrompts& prompts, files::FileSystem& files);

}  // namespace quillary
