#include "clinic/EggOrder.h"

#include <algorithm>
#include <optional>

#include "catalogue/GameInstallation.h"
#include "platform/files/FileSystem.h"

namespace quillary {
namespace {

// The copy of a parent's genome over the egg's, or why there is none to make.
files::FileResult<files::FileCopy> GenomeCopy(files::FileSystem& files,
                                              const CreatureRecord& parent,
                                              std::string_view geneticsDirectory,
                                              std::string target) {
  const auto path = GenomeFilePath(geneticsDirectory, parent.pszGenomeId);
  if (!path)
    return files::FileError{"copy", parent.pszGenomeId, "the creature has no genome file name"};
  auto source = files.FindIgnoringCase(*path);
  if (!source) return files::FileError{"copy", *path, source.error().reason};
  return files::FileCopy{std::move(*source), std::move(target)};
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

// The one message for a laying that did not wholly succeed: what failed, egg by egg, and what
// became of the rest.
std::string FailureMessage(const EggOrderOutcome& outcome) {
  std::string text;
  if (!outcome.hatcheryFound)
    text += "The Hatchery could not be given the egg order: its registry key is missing.\n";
  for (std::size_t i = 0; i < outcome.notPrepared.size(); ++i)
    text += EggList({outcome.notPrepared[i]}) +
            " could not be prepared: the parents' genome files could not be copied into the "
            "Genetics folder. " +
            files::Describe(outcome.copyErrors[i]) + "\n";
  if (!outcome.withoutParents.empty())
    text += EggList(outcome.withoutParents) +
            " could not be prepared: there is no creature with a genome file to choose as a "
            "parent.\n";
  if (outcome.hatcheryFound && !outcome.prepared.empty() && !outcome.orderGiven)
    text += "The Hatchery could not be given the egg order: " +
            (outcome.orderFailure.empty() ? std::string("its registry key could not be written.")
                                          : outcome.orderFailure) +
            "\n";
  if (outcome.prepared.empty() || !outcome.orderGiven)
    text += "No egg will be created; the Hatchery's egg order is as it was.";
  else
    text += EggList(outcome.prepared) + " will now be created in the Hatchery.";
  return text;
}

}  // namespace

EggOrderOutcome LayEggs(const std::array<EggSlot, kEggSlots>& slots,
                        std::string_view geneticsDirectory, Registry& registry,
                        const std::optional<RegistryKeyPath>& hatcheryKey, EggOrderPrompts& prompts,
                        files::FileSystem& files) {
  EggOrderOutcome outcome;
  outcome.order = std::string(kEggSlots, 'x');
  std::vector<int> set;
  for (int k = 1; k <= kEggSlots; ++k)
    if (slots[static_cast<std::size_t>(k - 1)].set) set.push_back(k);
  if (set.empty()) return outcome;

  // Nothing is copied for a Hatchery that cannot take the order: the copies would only replace
  // the genomes of an order given earlier.
  auto key = hatcheryKey ? registry.OpenKey(*hatcheryKey) : nullptr;
  outcome.hatcheryFound = key != nullptr;
  if (!key) {
    prompts.ShowMessage(FailureMessage(outcome));
    return outcome;
  }

  // Each egg's pair of copies, the mother's first, as the Hatchery expects them; a pair is
  // replaced together or not at all.
  std::array<std::optional<files::FileError>, kEggSlots> failure;
  std::vector<int> copied;
  std::vector<std::vector<files::FileCopy>> pairs;
  for (const int k : set) {
    const EggSlot& slot = slots[static_cast<std::size_t>(k - 1)];
    if (!slot.father || !slot.mother) {
      outcome.withoutParents.push_back(k);
      continue;
    }
    auto mother = GenomeCopy(files, *slot.mother, geneticsDirectory,
                             EggGenomePath(geneticsDirectory, EggParent::kMother, k));
    auto father = GenomeCopy(files, *slot.father, geneticsDirectory,
                             EggGenomePath(geneticsDirectory, EggParent::kFather, k));
    if (!mother || !father) {
      failure[static_cast<std::size_t>(k - 1)] = !mother ? mother.error() : father.error();
      continue;
    }
    copied.push_back(k);
    pairs.push_back({std::move(*mother), std::move(*father)});
  }
  const auto results = files.CopyFileGroupsReplacing(pairs);
  for (std::size_t i = 0; i < copied.size(); ++i)
    if (!results[i]) failure[static_cast<std::size_t>(copied[i] - 1)] = results[i].error();
  for (const int k : set) {
    const auto at = static_cast<std::size_t>(k - 1);
    if (failure[at]) {
      outcome.notPrepared.push_back(k);
      outcome.copyErrors.push_back(*failure[at]);
    } else if (std::find(copied.begin(), copied.end(), k) != copied.end()) {
      outcome.prepared.push_back(k);
      outcome.order[at] = slots[at].gender == EggGender::kMale ? '0' : '1';
    }
  }

  // With no egg prepared the order the Hatchery holds stays: it may still be waiting for its
  // own eggs.
  if (!outcome.prepared.empty()) {
    const RegistryWrite write = key->SetStringValue(kEggOrderValue, outcome.order);
    outcome.orderGiven = write.written;
    outcome.orderFailure = write.failure;
  }

  const bool everyEgg = outcome.prepared.size() == set.size();
  prompts.ShowMessage(everyEgg && outcome.orderGiven ? kEggNotice : FailureMessage(outcome));
  return outcome;
}

}  // namespace quillary
