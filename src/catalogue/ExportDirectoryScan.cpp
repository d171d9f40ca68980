#include "catalogue/ExportDirectoryScan.h"

#include <algorithm>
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

int ScanExportDirectory(files::FileSystem& files, const std::string& directory,
                        CreatureRecord** head, ProgressControl* progress, std::stop_token stop) {
  const bool reading = head && progress;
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
    for (const auto& entry : listing->entries) {
      if (stop.stop_requested()) return;
      if (EndsWithNoCase(entry.name, ".exp")) {
        ++count;
        if (reading) {
          ReadCreatureFile(files, pending.path, entry.name, head);
          progress->StepIt();
        }
      }
      if (entry.isDirectory) pending.subdirectories.push_back(entry.name);
    }
    stack.push_back(std::move(pending));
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

}  // namespace quillary
