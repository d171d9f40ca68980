#pragma once

#include <string>
#include <vector>

#include "catalogue/Installations.h"
#include "platform/files/FileSystem.h"

namespace quillary::support {

// The installation of the game that `registry` holds, as a plain Wine prefix's at `prefix`
// would be (none when it holds no game), with `registry` borrowed: it must outlive the list.
std::vector<Installation> InstallationsIn(Registry& registry, files::FileSystem& files,
                                          std::string prefix = {});

}  // namespace quillary::support
