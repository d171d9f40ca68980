#pragma once

#include <cstdio>
#include <functional>
#include <vector>

#include "catalogue/Installations.h"
#include "platform/files/FileSystem.h"

namespace quillary::tree_tool {

// The exit statuses, as --help and the README list them.
enum ExitStatus : int {
  kPrinted = 0,
  kNothingFound = 1,
  kUsageError = 2,  // also: no registered game, MAIN_DIRECTORY missing or not a directory
  kWriteFailed = 3,
};

// The installations of the game, found when asked for. Finding them may take a while: with a
// Wine session running, each key is asked of its server through a `wine reg` of its own.
using InstallationFinder = std::function<const std::vector<Installation>&()>;

// quillary-tree [OPTION]... [MAIN_DIRECTORY] (the options: Arguments.cpp)
//
// Loads the main directory as the window does (without one given, that of the installation
// --game names, else of the first installation) from `files` and prints the chosen view, or
// with gedcom or dot the whole population as a family file, to `out`; --games lists the
// installations instead. The installations are looked for only when --games, --game or a
// missing MAIN_DIRECTORY needs them (an empty finder finds none). What went wrong goes to
// `err`. Returns the exit status.
int RunQuillaryTree(int argc, const char* const* argv, std::FILE* out, std::FILE* err,
                    const InstallationFinder& findInstallations, files::FileSystem& files);

}  // namespace quillary::tree_tool
