#pragma once

#include <map>
#include <optional>
#include <string>

#include "platform/files/FileSystem.h"

namespace quillary::files {

// A file system held in memory, for tests: directories and regular files under absolute paths
// ("/a/b", with '/' or '\' between components). It keeps the contracts of FileSystem.h as the
// disk does, without the disk's own oddities (links, FIFOs, permissions beyond read-only). A
// copy here stands for the disk's: a new file is never read-only.
class MemoryFileSystem final : public FileSystem {
 public:
  MemoryFileSystem();

  // Makes the file (and the directories above it), replacing one that is there.
  void AddFile(const std::string& path, std::string content);
  void AddDirectory(const std::string& path);
  void RemoveFile(const std::string& path);
  // A read-only file may be read but not replaced; a read-only directory may be listed and its
  // files read, but no file may be made or replaced in it (the disk's replacements are
  // renames into it).
  void SetReadOnly(const std::string& path, bool readOnly);
  // When a file was last written; files added have no such time until given one.
  void SetLastWriteTime(const std::string& path, std::chrono::sys_seconds time);
  // The content of a regular file; nothing when there is none.
  std::optional<std::string> Content(const std::string& path) const;

  using FileSystem::ReplaceFileContents;
  FileResult<DirectoryListing> ListDirectory(const std::string& path) override;
  bool PathExists(const std::string& path) override;
  FileResult<std::unique_ptr<FileReader>> OpenRegularFile(const std::string& path) override;
  FileResult<std::string> FindIgnoringCase(const std::string& path) override;
  FileResult<std::string> ResolvedPath(const std::string& path) override;
  std::vector<FileResult<>> CopyFileGroupsReplacing(
      const std::vector<std::vector<FileCopy>>& groups) override;
  FileResult<> ReplaceFileContents(const std::string& path, std::string_view content,
                                   const std::function<void()>& beforeRename) override;
  FileResult<> SaveFile(const std::string& path, std::string_view content) override;
  FileResult<std::chrono::sys_seconds> LastWriteTime(const std::string& path) override;

 private:
  struct Node {
    bool directory = false;
    bool readOnly = false;
    std::string content;
    std::uint64_t id = 0;
  };
  // "/a/b" for "\a\b", "/a//b/" and the like.
  static std::string Normal(const std::string& path);
  static std::string Parent(const std::string& normal);
  const Node* Find(const std::string& path) const;
  // Why a new file cannot be made at the normal path `normal`; nothing when it can.
  std::optional<FileError> CannotCreate(const std::string& operation,
                                        const std::string& normal) const;

  std::map<std::string, Node> nodes_;  // by normal path, "/" the root
  std::uint64_t nextId_ = 1;
  std::map<std::string, std::chrono::sys_seconds> written_;  // by normal path
};

}  // namespace quillary::files
