#pragma once

#include <map>
#include <string>

#include "platform/files/FileSystem.h"

namespace quillary::files {

// A file system held in memory, for tests: directories and regular files under absolute paths
// ("/a/b", with '/' or '\' between components). It keeps the contracts of FileSystem.h as the
// disk does, without the disk's own oddities (links, FIFOs, permissions beyond read-only).
class MemoryFileSystem final : public FileSystem {
 public:
  MemoryFileSystem();

  // Makes the file (and the directories above it), replacing one that is there.
  void AddFile(const std::string& path, std::string content);
  void AddDirectory(const std::string& path);
  void RemoveFile(const std::string& path);
  // A read-only file may be read but not replaced.
  void SetReadOnly(const std::string& path, bool readOnly);
  // The content of a regular file; nothing when there is none.
  std::optional<std::string> Content(const std::string& path) const;

  using FileSystem::ReadRegularFile;
  using FileSystem::ReplaceFileContents;
  std::optional<DirectoryListing> ListDirectory(const std::string& path) override;
  bool PathExists(const std::string& path) override;
  std::optional<FileBytes> ReadRegularFile(const std::string& path, std::size_t maxSize) override;
  std::optional<std::string> FindIgnoringCase(const std::string& path) override;
  bool CopyFileReplacing(const std::string& source, const std::string& target) override;
  bool ReplaceFileContents(const std::string& path, std::string_view content,
                           const std::function<void()>& beforeRename) override;
  bool SaveFile(const std::string& path, std::string_view content) override;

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

  std::map<std::string, Node> nodes_;  // by normal path, "/" the root
  std::uint64_t nextId_ = 1;
};

}  // namespace quillary::files
