#pragma once

#include <array>
#include <functional>
#include <optional>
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
  std::string order;                         // six characters of "x", "0" and "1"
  std::vector<int> prepared;                 // set slots whose pair of genomes was copied
  std::vector<int> notPrepared;              // set slots whose copies failed, in slot order
  std::vector<files::FileError> copyErrors;  // why, one for each of notPrepared
  std::vector<int> withoutParents;           // set slots with no parent to choose
  bool hatcheryFound = false;                // the Hatchery's key could be opened
  bool orderGiven = false;                   // "Eggstra" was written
  std::string orderFailure;                  // why not, when the key was there
};

// "Lay Eggs". Nothing happens when no slot is set. Otherwise the Hatchery's key, `hatcheryKey`
// of `registry` (nothing: the installation has none; it is never created), is opened first:
// without it nothing is copied. Then, for each slot set with both parents, the mother's genome is
// copied to "%smum%d.gen" and the father's to "%sdad%d.gen", the pair replaced together or not at
// all; the order holds "0" for a male, "1" for a female egg whose pair was copied, "x" for every
// other slot. The order is written to "Eggstra" only when at least one egg was prepared, so a
// laying that prepared nothing leaves the Hatchery's order as it was. Then one message: the
// notice when every set egg was prepared and the order written, or else what failed, egg by egg,
// with the system's (or the registry's) reason, and what became of the rest. The genome files
// are found and copied in `files`.
EggOrderOutcome LayEggs(const std::array<EggSlot, kEggSlots>& slots,
                        std::string_view geneticsDirectory, Registry& registry,
                        const std::optional<RegistryKeyPath>& hatcheryKey, EggOrderPrompts& prompts,
                        files::FileSystem& files);

}  // namespace quillary
