#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <new>
#include <optional>
#include <span>
#include <stop_token>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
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
  // The entry is a directory to walk: a directory itself, never a link to one (a symbolic link,
  // or on Windows a junction). A walk that followed them would leave its folder: a Wine prefix's
  // dosdevices/z: leads to the whole host, every Windows profile's "Application Data" back to
  // its own parent.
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

// Why a file operation failed: what was being done, to which path, and the system's own words
// for the reason (errno's or GetLastError's text, or ours where the system had none to give).
struct FileError {
  std::string operation;  // "read", "list", "copy", "write", "replace", "rename", ...
  std::string path;
  std::string reason;
  friend bool operator==(const FileError&, const FileError&) = default;
};

// One sentence for the player or a log: "Could not write /a/b.ged: Permission denied."
inline std::string Describe(const FileError& error) {
  std::string text = "Could not " + error.operation + " " + error.path;
  if (!error.reason.empty()) text += ": " + error.reason;
  return text + ".";
}

// The value of a file operation, or why it failed. Shaped as std::expected, which C++20 lacks.
template <typename T = void>
class [[nodiscard]] FileResult {
 public:
  FileResult(T value) : state_(std::in_place_index<0>, std::move(value)) {}
  FileResult(FileError error) : state_(std::in_place_index<1>, std::move(error)) {}

  bool has_value() const { return state_.index() == 0; }
  explicit operator bool() const { return has_value(); }
  T& value() { return std::get<0>(state_); }
  const T& value() const { return std::get<0>(state_); }
  T& operator*() { return value(); }
  const T& operator*() const { return value(); }
  T* operator->() { return &value(); }
  const T* operator->() const { return &value(); }
  template <typename U>
  T value_or(U&& other) const& {
    return has_value() ? value() : static_cast<T>(std::forward<U>(other));
  }
  const FileError& error() const { return std::get<1>(state_); }

 private:
  std::variant<T, FileError> state_;
};

template <>
class [[nodiscard]] FileResult<void> {
 public:
  FileResult() = default;
  FileResult(FileError error) : error_(std::move(error)) {}

  bool has_value() const { return !error_; }
  explicit operator bool() const { return has_value(); }
  const FileError& error() const { return *error_; }

 private:
  std::optional<FileError> error_;
};

// A regular file opened for reading, read from its start onwards.
class FileReader {
 public:
  virtual ~FileReader() = default;
  // The file's size when it was opened.
  virtual std::uint64_t Size() const = 0;
  // Reads the next bytes into `buffer`: how many were read, 0 at the end of the file.
  virtual FileResult<std::size_t> Read(std::span<unsigned char> buffer) = 0;
};

// One file to copy over another.
struct FileCopy {
  std::string source;
  std::string target;
};

// The file operations that the catalogue, the egg clinic and the Wine backend need of the
// platform. PosixFileSystem.cpp and WindowsFileSystem.cpp implement them for the machine's own
// disk (HostFileSystem, which only the programs' main routines name: everything else is given
// the file system it is to use), testing/MemoryFileSystem.h for tests. Every failure says why.
class FileSystem {
 public:
  virtual ~FileSystem() = default;

  // The entries of one directory; an error when it cannot be read (missing, not a directory,
  // no permission, a path too long for the platform). `path` itself may be a link to one.
  virtual FileResult<DirectoryListing> ListDirectory(const std::string& path) = 0;

  // Whether anything (a file, a directory, anything else) exists at `path`.
  virtual bool PathExists(const std::string& path) = 0;

  // Opens a regular file for reading. An error when the path is not a regular file (a FIFO, a
  // device or a socket is never opened) or cannot be opened.
  virtual FileResult<std::unique_ptr<FileReader>> OpenRegularFile(const std::string& path) = 0;

  // Opens each of `paths` as OpenRegularFile does and hands what it got, with the path's index,
  // to `use`; returns once every call of `use` has returned. Once `stop` is requested the paths
  // not yet opened are skipped. How many are open at a time is the file system's choice: where
  // each open waits on a round trip (Windows, and Wine's server most of all), several are
  // opened at once, and `use` then runs on several threads at a time, on the caller's among
  // them, each index once and in no set order. `use` must not throw. A file is to be named once:
  // where files are opened for nobody else (Windows), a second open of it at the same time fails
  // as it would while another program held it. This one opens them one after another, on the
  // caller's thread, in their order.
  using OpenedFileUse = std::function<void(std::size_t, FileResult<std::unique_ptr<FileReader>>)>;
  virtual void OpenRegularFiles(std::span<const std::string> paths, const OpenedFileUse& use,
                                std::stop_token stop);

  // The whole content of a regular file, read through OpenRegularFile. An error when it cannot
  // be opened or read, is empty, is larger than `maxSize`, or when the memory cannot be had.
  FileResult<FileBytes> ReadRegularFile(const std::string& path, std::size_t maxSize = SIZE_MAX);

  // The path under which a file exists: `path` itself, or else the same directory with the
  // last component matched without regard to case, as Windows (and the game under Wine) would
  // find it. An error when neither exists.
  virtual FileResult<std::string> FindIgnoringCase(const std::string& path) = 0;

  // The absolute path of what `path` names, every link on the way resolved. An error when
  // nothing is there.
  virtual FileResult<std::string> ResolvedPath(const std::string& path) = 0;

  // Copies each group's sources over their targets, a group replaced together or not at all:
  // every copy of a group is streamed to a temporary file in its target's directory and flushed
  // before any of them is renamed over its target. When a target exists under another case of
  // its name, that file is replaced. A copy gets the permissions a new file gets in the target's
  // directory (never the source's), and where that may be kept the directory's owner. After
  // every group, each target directory is flushed once, so the renames last. One result per
  // group: an error (the first failure) when a source is not a regular file or cannot be read,
  // a target is read-only, a directory or anything but a regular file, or a write fails; that
  // group's targets are then untouched.
  virtual std::vector<FileResult<>> CopyFileGroupsReplacing(
      const std::vector<std::vector<FileCopy>>& groups) = 0;
  // One copy as a group of its own.
  FileResult<> CopyFileReplacing(const std::string& source, const std::string& target);

  // Replaces the regular file `path` by one holding `content`, never leaving it torn: the
  // content is written to a temporary file in the same directory with the old file's
  // permissions (and owner, where that may be kept), flushed, then renamed over it, and the
  // rename flushed. `beforeRename`, when given, runs just before the rename. An error when the
  // file could not be replaced; it is then as it was.
  virtual FileResult<> ReplaceFileContents(const std::string& path, std::string_view content,
                                           const std::function<void()>& beforeRename) = 0;
  FileResult<> ReplaceFileContents(const std::string& path, std::string_view content) {
    return ReplaceFileContents(path, content, {});
  }
  // Makes the regular file `path` holding `content`, or replaces the one there as
  // ReplaceFileContents does; a new file gets the permissions new files get. An error, and
  // nothing changed, when it could not be written, or `path` is a read-only file or no
  // regular file at all.
  virtual FileResult<> SaveFile(const std::string& path, std::string_view content) = 0;

  // When the file at `path` was last written, in UTC, or why it cannot be told.
  virtual FileResult<std::chrono::sys_seconds> LastWriteTime(const std::string& path) = 0;
};

inline FileResult<FileBytes> FileSystem::ReadRegularFile(const std::string& path,
                                                         std::size_t maxSize) {
  auto reader = OpenRegularFile(path);
  if (!reader) return reader.error();
  const std::uint64_t size = (*reader)->Size();
  if (size == 0) return FileError{"read", path, "the file is empty"};
  if (size > maxSize) return FileError{"read", path, "the file is too large"};
  FileBytes bytes;
  bytes.data.reset(new (std::nothrow) unsigned char[static_cast<std::size_t>(size)]);
  if (!bytes.data) return FileError{"read", path, "not enough memory"};
  // A file that shrank since it was opened holds what was read; one that grew, its first bytes.
  while (bytes.size < size) {
    const auto n = (*reader)->Read({bytes.data.get() + bytes.size, size - bytes.size});
    if (!n) return n.error();
    if (*n == 0) break;
    bytes.size += *n;
  }
  if (bytes.size == 0) return FileError{"read", path, "the file is empty"};
  return bytes;
}

inline void FileSystem::OpenRegularFiles(std::span<const std::string> paths,
                                         const OpenedFileUse& use, std::stop_token stop) {
  for (std::size_t i = 0; i < paths.size() && !stop.stop_requested(); ++i)
    use(i, OpenRegularFile(paths[i]));
}

inline FileResult<> FileSystem::CopyFileReplacing(const std::string& source,
                                                  const std::string& target) {
  return std::move(CopyFileGroupsReplacing({{FileCopy{source, target}}}).front());
}

// The disk of the machine the program runs on.
FileSystem& HostFileSystem();

// `directory` and `name` joined with the platform's separator.
inline std::string JoinPath(std::string directory, std::string_view name) {
  directory += kSeparator;
  directory += name;
  return directory;
}

// Paths are UTF-8 on every platform (on Windows the file layer goes through the wide functions,
// so any name reaches the program whole). Appends `bytes` to `out` as UTF-8 that can be shown: a
// byte that is not part of valid UTF-8 (a POSIX name may hold any) becomes U+FFFD.
void AppendFileSystemTextAsUtf8(std::string& out, std::string_view bytes);

}  // namespace quillary::files
