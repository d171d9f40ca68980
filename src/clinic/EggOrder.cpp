#include "clinic/EggOrder.h"

#include "catalogue/GameInstallation.h"
#include "platform/files/FileSystem.h"

namespace quillary {
namespace {

// Copies the parent's genome file over the egg's copy, safely (a failure leaves the old copy).
bool CopyGenome(files::FileSystem& files, const CreatureRecord& parent,
                std::string_view geneticsDirectory, const std::string& target) {
  const auto path = GenomeFilePath(geneticsDirectory, parent.pszGenomeId);
  if (!path) return false;
  const auto source = files.FindIgnoringCase(*path);
  return source && files.CopyFileReplacing(*source, target);
}

// "Egg 3", "Eggs 2 and 5", "Eggs 1, 4 and 6".
std::string EggList(const std::vector<int>& slots) {
  std::string text = slots.size() == 1 ? "Egg " : "Eggs ";
  for (std::size_t i = 0; i < slots.size(); ++i) {
    if (i > 0) text += i + 1 == slots.size() ? " and " : ", ";
    text += std::to_string(slots[i]);
  }
  return text;
}

}  // namespace

EggOrderOutcome LayEggs(const std::array<EggSlot, kEggSlots>& slots,
                        std::string_view geneticsDirectory, Registry& registry,
                        EggOrderPrompts& prompts, files::FileSystem& files) {
  EggOrderOutcome outcome;
  int set = 0;
  for (int k = 1; k <= kEggSlots; ++k) {
    const EggSlot& slot = slots[static_cast<std::size_t>(k - 1)];
    if (!slot.set) {
      outcome.order += 'x';
      continue;
    }
    ++set;
    if (!slot.father || !slot.mother) {
      outcome.withoutParents.push_back(k);
      outcome.order += 'x';
      continue;
    }
    // The mother's copy first, then the father's, as the Hatchery expects them.
    const bool motherCopied = CopyGenome(files, *slot.mother, geneticsDirectory,
                                         EggGenomePath(geneticsDirectory, EggParent::kMother, k));
    const bool fatherCopied = CopyGenome(files, *slot.father, geneticsDirectory,
                                         EggGenomePath(geneticsDirectory, EggParent::kFather, k));
    if (!motherCopied || !fatherCopied) {
      outcome.notPrepared.push_back(k);
      outcome.order += 'x';
      continue;
    }
    outcome.order += slot.gender == EggGender::kMale ? '0' : '1';
  }
  if (set == 0) return outcome;

  prompts.ShowMessage(kEggNotice);
  if (auto key = registry.OpenKey(kHatcheryKey))
    outcome.orderGiven = key->SetStringValue(kEggOrderValue, outcome.order);

  std::string problems;
  if (!outcome.notPrepared.empty())
    problems += EggList(outcome.notPrepared) +
                " could not be prepared: the parents' genome files could not be copied into "
                "the Genetics folder.\n";
  if (!outcome.withoutParents.empty())
    problems += EggList(outcome.withoutParents) +
                " could not be prepared: there is no creature with a genome file to choose as "
                "a parent.\n";
  if (!outcome.orderGiven)
    problems +=
        "The Hatchery could not be given the egg order: its registry key is missing "
        "or could not be written.\n";
  if (!problems.empty()) {
    problems.pop_back();
    prompts.ShowMessage(problems);
  }
  return outcome;
}

}  // namespace quillary
