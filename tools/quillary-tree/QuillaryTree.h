#pragma once

#include <cstdio>

#include "platform/registry/Registry.h"

namespace quillary::tree_tool {

// quillary-tree [--view ancestors|descendants] [--file-names] [--format text|json|gedcom|dot]
//               [--depth N] [MAIN_DIRECTORY]
//
// Loads the main directory as the window does (the registered one when none is given) and
// prints the chosen view, or with gedcom or dot the whole population as a family file. Returns the
// exit status: 0 printed, 1 nothing found (or the output failed), 2 a usage error or no registered
// directory.
int RunQuillaryTree(int argc, const char* const* argv, std::FILE* out, std::FILE* err,
                    Registry& registry);

}  // namespace quillary::tree_tool
