/*
 * Wraps a FileSystem and hands each overridden operation to it with the same arguments, returning
 * its result untouched. A derived class replaces single operations and can still reach the real
 * ones through inner_. Calls that the wrapped object makes on itself stay inside it and do not
 * come back through such overrides.
 */
#pragma once

#include "platform/files/FileSystem.h"

namespace quillary::files {

// Another file system's operations, each passed on as it is: a test overrides the one it
// watches or breaks.
class ForwardingFileSystem : public FileSystem {
 public:
  // Only a reference is kept, so the wrapped file system must outlive this object.
  explicit ForwardingFileSystem(FileSystem& inner) : inner_(inner) {}

  using FileSystem::ReplaceFileContents;
  FileResult<DirectoryListing> ListDirectory(const std::string& path) override {
    return inner_.ListDirectory(path);
  }
  bool PathExists(const std::string& path) override { return inner_.PathExists(path); }
  FileResult<std::unique_ptr<FileReader>> OpenRegularFile(const std::string& path) override {
    return inner_.OpenRegularFile(path);
  }
  FileResult<std::string> FindIgnoringCase(const std::string& path) override {
    return inner_.FindIgnoringCase(path);
  }
  FileResult<std::string> ResolvedPath(const std::string& path) override {
    return inner_.ResolvedPath(path);
  }
  std::vector<FileResult<>> CopyFileGroupsReplacing(
      const std::vector<std::vector<FileCopy>>& groups) override {
    return inner_.CopyFileGroupsReplacing(groups);
  }
  // Overriding this one form would hide any other overloads of the name in the base class; the
  // using declaration above keeps them callable. The callback is passed on, not run here, so its
  // timing is up to the wrapped file system.
  FileResult<> ReplaceFileContents(const std::string& path, std::string_view content,
                                   const std::function<void()>& beforeRename) override {
    return inner_.ReplaceFileContents(path, content, beforeRename);
  }
  FileResult<> SaveFile(const std::string& path, std::string_view content) override {
    return inner_.SaveFile(path, content);
  }
  FileResult<std::chrono::sys_seconds> LastWriteTime(const std::string& path) override {
    return inner_.LastWriteTime(path);
  }

 protected:
  FileSystem& inner_;
};

}  // namespace quillary::files
