/*
 * Picks the first refusal that applies; the views returned refer to constants, so they never
 * dangle.
 */
#include "clinic/EggClinicRules.h"

namespace quillary {

std::optional<std::string_view> EggClinicRefusal(const CreatureRecord* first,
                                                 std::string_view geneticsDirectory) {
  if (!first) return kNoNornsText;
  if (geneticsDirectory.empty()) return kNoGeneticsLabText;
  return std::nullopt;
}

}  // namespace quillary
