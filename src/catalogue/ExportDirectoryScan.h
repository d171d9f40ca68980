#pragma once

#include <stop_token>
#include <string>

#include "catalogue/CreatureRecord.h"
#include "catalogue/ProgressControl.h"
#include "platform/files/FileSystem.h"

namespace quillary {

// Counts the entries whose names end in ".exp" (any case) in `directory` and in every
// directory below it: a directory's own entries first, then each subdirectory in full, in name
// order (the same on every platform). Given both `head` and `progress` it is the reading pass: each
// entry goes to ReadCreatureFile and the bar is stepped once per entry, whatever the reader made of
// it. Lacking either it only counts. A directory that cannot be read contributes nothing. The walk
// stays in `directory` (which may itself be a link): a link to a directory below it is not
// entered, and each directory is walked at most once. Once `stop` is requested the walk ends before
// the next entry or directory, with the count so far.
int ScanExportDirectory(files::FileSystem& files, const std::string& directory,
                        CreatureRecord** head, ProgressControl* progress,
                        std::stop_token stop = {});

}  // namespace quillary
