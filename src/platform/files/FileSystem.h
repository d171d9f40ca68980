#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quillary::files {

#ifdef _WIN32
inline constexpr char kSeparator = '\\';
#else
inline constexpr char kSeparator = '/';
#endif

// Identifies a directory on its device, so that a walk can tell when a link leads it back to a
// directory it has already walked.
struct DirectoryId {
  std::uint64_t device = 0;
  std::uint64_t index = 0;
  friend bool operator==(const DirectoryId&, const DirectoryId&) = default;
};

struct DirectoryEntry {
  std::string name;
  // The entry is a directory to walk: on POSIX systems a directory or a link that leads to one
  // (the walk remembers where it has been); on Windows a directory that is not a junction or a
  // symbolic link.
  bool isDirectory = false;
};

struct DirectoryListing {
  DirectoryId id;
  // Every entry but "." and "..", in the order the platform gives them.
  std::vector<DirectoryEntry> entries;
};

struct FileBytes {
  std::unique_ptr<unsigned char[]> data;
  std::size_t size = 0;
};

// The file operations that the catalogue, the egg clinic and the Wine backend need of the
// platform. PosixFileSystem.cpp and WindowsFileSystem.cpp implement them for the machine's own
// disk (HostFileSystem), testing/MemoryFileSystem.h for tests.
class FileSystem {
 public:
  virtual ~FileSystem() = default;

  // The entries of one directory; nothing when it cannot be read (missing, not a directory, no
  // permission, a path too long for the platform).
  virtual std::optional<DirectoryListing> ListDirectory(const std::string& path) = 0;

  // Whether anything (a file, a directory, anything else) exists at `path`.
  virtual bool PathExists(const std::string& path) = 0;

  // The whole content of a regular file. Nothing when the path is not a regular file (a FIFO, a
  // device or a socket is never opened), is empty, is larger than `maxSize`, cannot be opened,
  // cannot be read, or when the memory cannot be had.
  virtual std::optional<FileBytes> ReadRegularFile(const std::string& path,
                                                   std::size_t maxSize) = 0;
  std::optional<FileBytes> ReadRegularFile(const std::string& path) {
    return ReadRegularFile(path, SIZE_MAX);
  }

  // The path under which a file exists: `path` itself, or else the same directory with the
  // last component matched without regard to case, as Windows (and the game under Wine) would
  // find it. Nothing when neither exists.
  virtual std::optional<std::string> FindIgnoringCase(const std::string& path) = 0;

  // Copies `source` to `target`, replacing it. The copy is written to a temporary file in the
  // target's directory, flushed, then renamed over the target, so a failure leaves the old
  // target whole. When the target exists under another case of its name, that file is
  // replaced. False when the copy could not be made, or the target exists and may not be
  // written (it is read-only); the old target is then untouched.
  virtual bool CopyFileReplacing(const std::string& source, const std::string& target) = 0;

  // Replaces the regular file `path` by one holding `content`, never leaving it torn: the
  // content is written to a temporary file in the same directory with the old file's
  // permissions (and owner, where that may be kept), flushed, then renamed over it, and the
  // rename flushed. `beforeRename`, when given, runs just before the rename. False when the
  // file could not be replaced; it is then as it was.
  virtual bool ReplaceFileContents(const std::string& path, std::string_view content,
                                   const std::function<void()>& beforeRename) = 0;
  bool ReplaceFileContents(const std::string& path, std::string_view content) {
    return ReplaceFileContents(path, content, {});
  }
  // Makes the regular file `path` holding `content`, or replaces the one there as
  // ReplaceFileContents does; a new file gets the permissions new files get. False, and
  // nothing changed, when it could not be written, or `path` is a read-only file or no
  // regular file at all.
  virtual bool SaveFile(const std::string& path, std::string_view content) = 0;
};

// The disk of the machine the program runs on.
FileSystem& HostFileSystem();

// `directory` and `name` joined with the platform's separator.
inline std::string JoinPath(std::string directory, std::string_view name) {
  directory += kSeparator;
  directory += name;
  return directory;
}

// Paths are in the file system's encoding: UTF-8 on POSIX systems (a byte that is not part of
// valid UTF-8 becomes U+FFFD), the ANSI code page, taken as Windows-1252, on Windows. Appends
// `bytes` to `out` as UTF-8.
void AppendFileSystemTextAsUtf8(std::string& out, std::string_view bytes);

}  // namespace quillary::files
