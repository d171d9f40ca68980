#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files/FileSystem.h"
#include "platform/registry/Registry.h"

// Windows redirects the writes of the 1996 game and its Hatchery (32-bit programs without a
// manifest, run by a standard user) from protected folders to the user's VirtualStore, and from
// HKEY_LOCAL_MACHINE to a key of the user's, and has their reads look there first. Quillary is
// never redirected, so it sees what they see through these overlays.
namespace quillary::virtualstore {

struct Places {
  // The folders Windows protects: "C:\Program Files", "C:\Program Files (x86)", "C:\Windows".
  std::vector<std::string> protectedFolders;
  // "%LOCALAPPDATA%\VirtualStore".
  std::string store;
};

// The twin of `path` in the store when it lies in a protected folder ("C:\Program Files
// (x86)\Creatures" has "<store>\Program Files (x86)\Creatures"); nothing otherwise.
std::optional<std::string> TwinPath(const Places& places, std::string_view path);

// The user's twin of a key of HKEY_LOCAL_MACHINE's 32-bit view, where a 32-bit program's
// writes go: HKCU's "Software\Classes\VirtualStore\MACHINE\SOFTWARE\WOW6432Node\X" for
// "Software\X". Nothing for a key outside "Software".
std::optional<std::string> TwinKeyPath(std::string_view machinePath);

// The disk as the game sees it. A directory of a protected folder lists its own entries and
// those of its twin; a file that is in both is read from the twin. A copy (the clinic's genomes)
// goes into the twin's folder when that folder exists, or when the real one refuses it and the
// twin's folder is there to take it. Everything else goes to `disk` as it is.
class VirtualStoreFileSystem final : public files::FileSystem {
 public:
  VirtualStoreFileSystem(files::FileSystem& disk, Places places)
      : disk_(disk), places_(std::move(places)) {}
  using FileSystem::ReplaceFileContents;

  files::FileResult<files::DirectoryListing> ListDirectory(const std::string& path) override;
  bool PathExists(const std::string& path) override;
  files::FileResult<std::unique_ptr<files::FileReader>> OpenRegularFile(
      const std::string& path) override;
  // Those of folders known to have no twin as the disk opens them (several at once where it
  // does); the others one by one, as OpenRegularFile.
  void OpenRegularFiles(std::span<const std::string> paths, const OpenedFileUse& use,
                        std::stop_token stop) override;
  files::FileResult<std::string> FindIgnoringCase(const std::string& path) override;
  files::FileResult<std::string> ResolvedPath(const std::string& path) override {
    return disk_.ResolvedPath(path);
  }
  std::vector<files::FileResult<>> CopyFileGroupsReplacing(
      const std::vector<std::vector<files::FileCopy>>& groups) override;
  files::FileResult<> ReplaceFileContents(const std::string& path, std::string_view content,
                                          const std::function<void()>& beforeRename) override {
    return disk_.ReplaceFileContents(path, content, beforeRename);
  }
  files::FileResult<> SaveFile(const std::string& path, std::string_view content) override {
    return disk_.SaveFile(path, content);
  }
  // The file the game sees: the twin's, when it has one.
  files::FileResult<std::chrono::sys_seconds> LastWriteTime(const std::string& path) override;

 private:
  // The twin of `path`, when it has one and it exists.
  std::optional<std::string> ExistingTwin(const std::string& path);
  // Whether the directory `path` has a twin, as its last listing found: a walk lists a folder
  // before it reads its files, so a file of a folder without a twin costs no look for one.
  std::optional<bool> TwinFolderKnown(const std::string& path);
  // Whether the directory `folder` is known to have no twin: it lies outside the protected
  // folders, or its last listing found none.
  bool HasNoTwin(const std::string& folder);
  files::FileSystem& disk_;
  Places places_;
  std::mutex mutex_;                           // a load may walk while the window's thread copies
  std::map<std::string, bool> folderHasTwin_;  // by folded path
};

// The registry as the game sees it: a key of HKEY_LOCAL_MACHINE is read from its twin first,
// value by value, and written to its twin when the twin exists, else to the key itself.
class VirtualStoreRegistry final : public Registry {
 public:
  explicit VirtualStoreRegistry(std::unique_ptr<Registry> registry)
      : registry_(std::move(registry)) {}
  using Registry::OpenKey;
  std::unique_ptr<RegistryKey> OpenKey(RegistryRoot root, std::string_view path) override;
  std::vector<std::string> KeysBelow(RegistryRoot root, std::string_view path) override;
  std::string HostPath(std::string_view registeredPath) override {
    return registry_->HostPath(registeredPath);
  }

 private:
  std::unique_ptr<Registry> registry_;
};

}  // namespace quillary::virtualstore
