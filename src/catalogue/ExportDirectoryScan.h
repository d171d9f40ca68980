#pragma once

#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <optional>
#include <stop_token>
#include <string>
#include <thread>
#include <vector>

#include "catalogue/CreatureRecord.h"
#include "catalogue/ProgressControl.h"
#include "platform/files/FileSystem.h"

namespace quillary {

// A directory of exported files, as the walk found it: its path, with the names of its entries
// whose names end in ".exp" (any case), in the order they are read.
struct ExportFolder {
  std::string path;
  std::vector<std::string> names;
};

// Walks `directory` and every directory below it: a directory's own entries first, then each
// subdirectory in full, in name order (the same on every platform). A directory that cannot be
// read contributes nothing. The walk stays in `directory` (which may itself be a link): a link
// to a directory below it is not entered, and each directory is walked at most once. Each
// directory is listed once, and each that holds exports goes to `found` as soon as it is. Once
// `stop` is requested the walk ends before the next entry or directory. Returns the count of
// entries found.
int WalkExports(files::FileSystem& files, const std::string& directory,
                const std::function<void(ExportFolder)>& found, std::stop_token stop = {});

// Reads every entry `folder` names with ReadCreatureFile's rules and puts the records at the
// head of the list held by `head`, in the folder's order, stepping `progress` once per entry
// whatever the reader made of it. The file system may read several entries at once; the bar
// still takes its steps on the caller's thread alone, as the reads end. Once `stop` is
// requested the reading ends before the next entry, adds none of the folder's records and
// gives false.
bool ReadExportFolder(files::FileSystem& files, const ExportFolder& folder, CreatureRecord** head,
                      ProgressControl& progress, std::stop_token stop = {});

// The walk of WalkExports on a thread of its own, listing ahead while its folders are read: a
// listing is mostly the program's own work, and a read (under Wine above all) mostly waits on
// others. The folders are taken in the walk's order. Destroyed, it stops the walk and waits for
// it.
class ExportWalkAhead {
 public:
  ExportWalkAhead(files::FileSystem& files, std::string directory, std::stop_token stop);
  ExportWalkAhead(const ExportWalkAhead&) = delete;
  ExportWalkAhead& operator=(const ExportWalkAhead&) = delete;
  ~ExportWalkAhead() = default;

  // The walk's next folder, once it is listed; nothing once the walk has ended. What the walk
  // threw (memory exhausted) is thrown here.
  std::optional<ExportFolder> Next();
  // The entries the walk found, once Next has given nothing.
  int Count();

 private:
  struct StopWalk {
    std::stop_source walk;
    void operator()() { walk.request_stop(); }
  };
  std::mutex mutex_;
  std::condition_variable listed_;
  std::deque<ExportFolder> folders_;
  bool ended_ = false;
  int count_ = 0;
  std::exception_ptr failure_;
  // Last: the thread is stopped and joined before what it uses goes, and a stop of the load
  // reaches it for as long as it runs.
  std::jthread walker_;
  std::stop_callback<StopWalk> forwardStop_;
};

// WalkExports' count of the entries below `directory`; given both `head` and `progress`, the
// entries are read as well, once the walk is done (ReadExportFolder, folder by folder).
int ScanExportDirectory(files::FileSystem& files, const std::string& directory,
                        CreatureRecord** head, ProgressControl* progress,
                        std::stop_token stop = {});

}  // namespace quillary
