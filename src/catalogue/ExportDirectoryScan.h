#pragma once

#include <stop_token>
#include <string>
#include <vector>

#include "catalogue/CreatureRecord.h"
#include "catalogue/ProgressControl.h"
#include "platform/files/FileSystem.h"

namespace quillary {

// The exported files below a directory, as the walk found them: each directory that holds any,
// with the names of its entries whose names end in ".exp" (any case), in the order they are read.
struct ExportFolder {
  std::string path;
  std::vector<std::string> names;
};
struct ExportTree {
  std::vector<ExportFolder> folders;
  int count = 0;  // the entries named, in all
};

// Walks `directory` and every directory below it: a directory's own entries first, then each
// subdirectory in full, in name order (the same on every platform). A directory that cannot be
// read contributes nothing. The walk stays in `directory` (which may itself be a link): a link
// to a directory below it is not entered, and each directory is walked at most once. Each
// directory is listed once. Once `stop` is requested the walk ends before the next entry or
// directory, with what it found so far.
ExportTree FindExports(files::FileSystem& files, const std::string& directory,
                       std::stop_token stop = {});

// Reads every entry `tree` names with ReadCreatureFile's rules and puts the records at the head
// of the list held by `head`, in the walk's order, stepping `progress` once per entry whatever
// the reader made of it. The file system may read several entries at once; the bar still takes
// its steps on the caller's thread alone, as the reads end. Once `stop` is requested the reading
// ends before the next entry, and the records of the directory it was in are not added.
void ReadExports(files::FileSystem& files, const ExportTree& tree, CreatureRecord** head,
                 ProgressControl& progress, std::stop_token stop = {});

// FindExports' count of the entries below `directory`; given both `head` and `progress`, the
// entries are read as well (ReadExports).
int ScanExportDirectory(files::FileSystem& files, const std::string& directory,
                        CreatureRecord** head, ProgressControl* progress,
                        std::stop_token stop = {});

}  // namespace quillary
