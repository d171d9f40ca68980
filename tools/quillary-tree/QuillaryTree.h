#pragma once

#include <cstdio>

#include <vector>
#include "platform/files/FileSystem.h"

#include "catalogue/Installations.h"

namespace quillary::tree_tool {

// The exit statuses, as --help and the README list them.
enum ExitStatus : int {
  kPrinted = 0,
  kNothingFound = 1,
  kUsageError = 2,  // also: no registered game, MAIN_DIRECTORY missing or not a directory
  kWriteFailed = 3,
};

// quillary-tree [OPTION]... [MAIN_DIRECTORY] (the options: Arguments.cpp)
//
// Loads the main directory as the window does (without one given, that of the installation
// --game names, else of the first of `installations`) from `files` and prints the chosen view,
// or with gedcom or dot the whole population as a family file, to `out`; --games lists the
// installations instead. What went wrong goes to `err`. Returns the exit status.
int RunQuillaryTree(int argc, const char* const* argv, std::FILE* out, std::FILE* err,
                    const std::vector<Installation>& installations, files::FileSystem& files);

}  // namespace quillary::tree_tool
