#include "catalogue/ExportDirectoryScan.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <thread>
#include <unordered_set>
#include <vector>

#include "catalogue/CreatureFileReader.h"
#include "platform/files/FileSystem.h"
#include "text/CaseFold.h"

namespace quillary {
namespace {

struct DirectoryIdHash {
  std::size_t operator()(const files::DirectoryId& id) const {
    return std::hash<std::uint64_t>()(id.index * 0x9E3779B97F4A7C15ull ^ id.device);
  }
};

// A directory still to walk: its path, and its subdirectories still to come once it is done.
struct PendingDirectory {
  std::string path;
  std::vector<std::string> subdirectories;
  std::size_t next = 0;
};

// The order in which a directory's entries are read, the same on every platform and file system:
// by name with ASCII letters compared as upper case (the order NTFS and Wine list them in),
// names that differ only there by their bytes. Where two exported files hold one identifier,
// the reading order decides which a child is linked to, so it must not be the file system's.
bool ListedBefore(const files::DirectoryEntry& a, const files::DirectoryEntry& b) {
  auto upper = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; };
  const auto order = std::lexicographical_compare_three_way(
      a.name.begin(), a.name.end(), b.name.begin(), b.name.end(), [&](char p, char q) {
        return static_cast<unsigned char>(upper(p)) <=> static_cast<unsigned char>(upper(q));
      });
  return order != 0 ? order < 0 : a.name < b.name;
}

}  // namespace

int WalkExports(files::FileSystem& files, const std::string& directory,
                const std::function<void(ExportFolder)>& found, std::stop_token stop) {
  int count = 0;
  // Every directory already walked, by identity: links are not entered, but a bind mount or a
  // file system that reports no links could still lead the walk back, in the worst case
  // without end.
  std::unordered_set<files::DirectoryId, DirectoryIdHash> walked;
  // The walk keeps its own stack, so a tree thousands of levels deep cannot exhaust the
  // program's; its order is that of a recursive walk.
  std::vector<PendingDirectory> stack;

  auto enter = [&](std::string path) {
    if (stop.stop_requested()) return;
    // An empty directory is the root: its entries' paths are the separator and their names.
    auto listing = files.ListDirectory(path.empty() ? std::string(1, files::kSeparator) : path);
    if (!listing || !walked.insert(listing->id).second) return;
    std::sort(listing->entries.begin(), listing->entries.end(), ListedBefore);
    PendingDirectory pending{std::move(path), {}, 0};
    ExportFolder folder;
    for (auto& entry : listing->entries) {
      if (stop.stop_requested()) break;
      if (entry.isDirectory) pending.subdirectories.push_back(entry.name);
      if (EndsWithNoCase(entry.name, ".exp")) folder.names.push_back(std::move(entry.name));
    }
    if (!folder.names.empty()) {
      count += static_cast<int>(folder.names.size());
      folder.path = pending.path;
      found(std::move(folder));
    }
    if (!stop.stop_requested()) stack.push_back(std::move(pending));
  };

  enter(directory);
  while (!stack.empty() && !stop.stop_requested()) {
    PendingDirectory& top = stack.back();
    if (top.next == top.subdirectories.size()) {
      stack.pop_back();
      continue;
    }
    std::string path = files::JoinPath(top.path, top.subdirectories[top.next++]);
    enter(std::move(path));  // may reallocate the stack: `top` is not used after this
  }
  return count;
}

bool ReadExportFolder(files::FileSystem& files, const ExportFolder& folder, CreatureRecord** head,
                      ProgressControl& progress, std::stop_token stop) {
  if (stop.stop_requested()) return false;
  std::vector<std::string> paths;
  paths.reserve(folder.names.size());
  for (const auto& name : folder.names) paths.push_back(files::JoinPath(folder.path, name));

  std::vector<std::unique_ptr<CreatureRecord>> records(paths.size());
  // The reads that have ended, and of them those the bar has stepped for: a bar takes its
  // steps on this thread only, whichever thread read the entry.
  std::atomic<std::size_t> ended = 0;
  std::size_t stepped = 0;
  const auto walker = std::this_thread::get_id();
  auto stepForEnded = [&] {
    for (const std::size_t n = ended.load(); stepped < n && !stop.stop_requested(); ++stepped)
      progress.StepIt();
  };
  files.OpenRegularFiles(
      paths,
      [&](std::size_t i, files::FileResult<std::unique_ptr<files::FileReader>> file) {
        if (file) records[i] = ReadCreatureRecord(**file);
        ended.fetch_add(1);
        if (std::this_thread::get_id() == walker) stepForEnded();
      },
      stop);
  stepForEnded();
  if (stop.stop_requested()) return false;
  for (std::size_t i = 0; i < records.size(); ++i) {
    if (!records[i]) continue;
    records[i]->pszFilePath = std::move(paths[i]);
    PushFront(*head, std::move(records[i]));
  }
  return true;
}

ExportWalkAhead::ExportWalkAhead(files::FileSystem& files, std::string directory,
                                 std::stop_token stop)
    : walker_([this, &files, directory = std::move(directory)](std::stop_token walkStop) {
        int count = 0;
        std::exception_ptr failure;
        try {
          count = WalkExports(
              files, directory,
              [this](ExportFolder folder) {
                const std::lock_guard lock(mutex_);
                folders_.push_back(std::move(folder));
                listed_.notify_one();
              },
              walkStop);
        } catch (...) {
          failure = std::current_exception();
        }
        const std::lock_guard lock(mutex_);
        count_ = count;
        failure_ = failure;
        ended_ = true;
        listed_.notify_one();
      }),
      forwardStop_(std::move(stop), StopWalk{walker_.get_stop_source()}) {}

std::optional<ExportFolder> ExportWalkAhead::Next() {
  std::unique_lock lock(mutex_);
  listed_.wait(lock, [&] { return !folders_.empty() || ended_; });
  if (folders_.empty()) {
    if (failure_) std::rethrow_exception(failure_);
    return std::nullopt;
  }
  ExportFolder folder = std::move(folders_.front());
  folders_.pop_front();
  return folder;
}

int ExportWalkAhead::Count() {
  const std::lock_guard lock(mutex_);
  return count_;
}

int ScanExportDirectory(files::FileSystem& files, const std::string& directory,
                        CreatureRecord** head, ProgressControl* progress, std::stop_token stop) {
  std::vector<ExportFolder> folders;
  const int count = WalkExports(
      files, directory, [&](ExportFolder folder) { folders.push_back(std::move(folder)); }, stop);
  if (head && progress)
    for (const auto& folder : folders)
      if (!ReadExportFolder(files, folder, head, *progress, stop)) break;
  return count;
}

}  // namespace quillary
