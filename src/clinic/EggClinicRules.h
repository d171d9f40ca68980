#pragma once

#include <optional>
#include <string_view>

#include "catalogue/CreatureRecord.h"

namespace quillary {

inline constexpr std::string_view kNoNornsText =
    "No Norns were found. Consequently no eggs can be created at this time!";
inline constexpr std::string_view kNoGeneticsLabText =
    "The Norn Genetics Lab was not found. Consequently no eggs can be created at this time!";

// Why the egg clinic cannot open, or nothing when it can: no catalogue comes first, then no
// genetics directory.
std::optional<std::string_view> EggClinicRefusal(const CreatureRecord* first,
                                                 std::string_view geneticsDirectory);

}  // namespace quillary
