#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string_view>
#include <utility>

#include "platform/files/FileSystem.h"
#include "text/CaseFold.h"
#include "text/Utf8.h"

namespace quillary::files {
namespace {

// Closes a file descriptor when it goes out of scope.
class FileDescriptor final {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  ~FileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  int get() const { return fd_; }
  bool valid() const { return fd_ >= 0; }
  // Closes now and reports whether the close succeeded (a written file's last chance to fail).
  int Release() { return std::exchange(fd_, -1); }

 private:
  int fd_;
};

struct DirCloser {
  void operator()(DIR* dir) const { ::closedir(dir); }
};

bool IsDotOrDotDot(const char* name) {
  return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
}

std::pair<std::string, std::string> SplitLastComponent(const std::string& path) {
  const auto slash = path.rfind('/');
  if (slash == std::string::npos) return {".", path};
  return {slash == 0 ? std::string("/") : path.substr(0, slash), path.substr(slash + 1)};
}

// What the system says of the error in errno.
FileError Failure(std::string operation, std::string path, int error = errno) {
  return {std::move(operation), std::move(path), std::strerror(error)};
}

FileResult<> WriteAll(int fd, const unsigned char* data, std::size_t size,
                      const std::string& path) {
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return Failure("write", path);
    }
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return {};
}

// The permissions a new file gets: 0666 less the umask, which can only be read by setting it.
mode_t NewFileMode() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

// A temporary file beside `target`, removed again unless it is renamed into place.
class TemporaryFile final {
 public:
  explicit TemporaryFile(const std::string& target) {
    const auto [directory, name] = SplitLastComponent(target);
    path_ = directory + "/." + name + ".XXXXXX";
    fd_ = ::mkstemp(path_.data());
  }
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;
  TemporaryFile(TemporaryFile&& other) noexcept
      : path_(std::move(other.path_)),
        fd_(std::exchange(other.fd_, -1)),
        kept_(std::exchange(other.kept_, true)) {}
  ~TemporaryFile() {
    if (fd_ >= 0) ::close(fd_);
    if (!kept_) ::unlink(path_.c_str());
  }
  bool valid() const { return fd_ >= 0; }
  int fd() const { return fd_; }
  const std::string& path() const { return path_; }

  // Gives it `mode` (and `owner`, where that may be kept), flushes it and closes it.
  FileResult<> Finish(mode_t mode, std::optional<std::pair<uid_t, gid_t>> owner) {
    // Keeping another user's ownership needs root; without it the file stays ours, which is
    // whose it was in the usual case of a player's own files.
    if (owner) (void)!::fchown(fd_, owner->first, owner->second);
    if (::fchmod(fd_, mode) != 0 || ::fsync(fd_) != 0) return Failure("write", path_);
    const int fd = std::exchange(fd_, -1);
    if (::close(fd) != 0) return Failure("write", path_);
    return {};
  }
  FileResult<> RenameOver(const std::string& target) {
    if (::rename(path_.c_str(), target.c_str()) != 0)
      return Failure("rename", path_ + " to " + target);
    kept_ = true;
    return {};
  }

 private:
  std::string path_;
  int fd_ = -1;
  bool kept_ = false;
};

// Flushes a directory, so that the renames into it last.
void FlushDirectory(const std::string& directory) {
  FileDescriptor dir(::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir.valid()) ::fsync(dir.get());
}

// Writes `content` to a temporary file beside `target` with `mode` (and `owner`, where that
// may be kept), flushes it and renames it over `target`, then flushes the directory so that the
// rename itself lasts.
FileResult<> WriteReplacing(const std::string& target, std::string_view content, mode_t mode,
                            std::optional<std::pair<uid_t, gid_t>> owner,
                            const std::function<void()>& beforeRename) {
  TemporaryFile temporary(target);
  if (!temporary.valid()) return Failure("write", target);
  if (auto written =
          WriteAll(temporary.fd(), reinterpret_cast<const unsigned char*>(content.data()),
                   content.size(), temporary.path());
      !written)
    return written;
  if (auto finished = temporary.Finish(mode, owner); !finished) return finished;
  if (beforeRename) beforeRename();
  if (auto renamed = temporary.RenameOver(target); !renamed) return renamed;
  FlushDirectory(SplitLastComponent(target).first);
  return {};
}

// A read-only file (no write permission for anyone, as Windows' read-only attribute, or none
// for us) is not to be written; a rename would replace it all the same.
bool ReadOnly(const std::string& path, const struct stat& st) {
  return (st.st_mode & 0222) == 0 || ::access(path.c_str(), W_OK) != 0;
}

// An open regular file.
class PosixFileReader final : public FileReader {
 public:
  PosixFileReader(int fd, std::uint64_t size, std::string path)
      : fd_(fd), size_(size), path_(std::move(path)) {}
  std::uint64_t Size() const override { return size_; }
  FileResult<std::size_t> Read(std::span<unsigned char> buffer) override {
    for (;;) {
      const ssize_t n = ::read(fd_.get(), buffer.data(), buffer.size());
      if (n >= 0) return static_cast<std::size_t>(n);
      if (errno != EINTR) return Failure("read", path_);
    }
  }

 private:
  FileDescriptor fd_;
  std::uint64_t size_;
  std::string path_;
};

// The machine's own disk.
class PosixFileSystem final : public FileSystem {
 public:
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
  // Streams `source` to a new temporary file beside `target`, checking first that `target` may
  // be replaced. The temporary file, flushed and closed, or why it could not be made.
  FileResult<TemporaryFile> StageCopy(const FileCopy& copy, std::string& destination);
};

}  // namespace

FileResult<DirectoryListing> PosixFileSystem::ListDirectory(const std::string& path) {
  std::unique_ptr<DIR, DirCloser> dir(::opendir(path.c_str()));
  if (!dir) return Failure("list", path);
  struct stat st {};
  if (::fstat(::dirfd(dir.get()), &st) != 0) return Failure("list", path);

  DirectoryListing listing;
  listing.id = {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
  while (const dirent* entry = ::readdir(dir.get())) {
    if (IsDotOrDotDot(entry->d_name)) continue;
    bool isDirectory = entry->d_type == DT_DIR;
    if (entry->d_type == DT_UNKNOWN) {
      // The type is not in the entry: ask, of the entry itself and not where a link leads.
      struct stat own {};
      isDirectory = ::fstatat(::dirfd(dir.get()), entry->d_name, &own, AT_SYMLINK_NOFOLLOW) == 0 &&
                    S_ISDIR(own.st_mode);
    }
    listing.entries.push_back({entry->d_name, isDirectory});
  }
  return listing;
}

void AppendFileSystemTextAsUtf8(std::string& out, std::string_view bytes) {
  AppendValidUtf8(out, bytes);
}

bool PosixFileSystem::PathExists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0;
}

FileResult<std::unique_ptr<FileReader>> PosixFileSystem::OpenRegularFile(const std::string& path) {
  // Opened without blocking (a FIFO would wait for a writer), never made the controlling
  // terminal, and read only once it is known to be a regular file.
  FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (!fd.valid()) return Failure("open", path);
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0) return Failure("open", path);
  if (!S_ISREG(st.st_mode)) return FileError{"open", path, "not a regular file"};
  return std::unique_ptr<FileReader>(std::make_unique<PosixFileReader>(
      fd.Release(), static_cast<std::uint64_t>(st.st_size), path));
}

FileResult<std::string> PosixFileSystem::FindIgnoringCase(const std::string& path) {
  if (PathExists(path)) return path;
  const int notThere = errno;
  const auto [directory, name] = SplitLastComponent(path);
  if (name.empty()) return Failure("find", path, notThere);
  std::unique_ptr<DIR, DirCloser> dir(::opendir(directory.c_str()));
  if (!dir) return Failure("find", path, notThere);
  while (const dirent* entry = ::readdir(dir.get())) {
    if (EqualsNoCase(entry->d_name, name)) {
      return directory == "/" ? '/' + std::string(entry->d_name) : directory + "/" + entry->d_name;
    }
  }
  return Failure("find", path, notThere);
}

FileResult<std::string> PosixFileSystem::ResolvedPath(const std::string& path) {
  std::unique_ptr<char, decltype(&::free)> real(::realpath(path.c_str(), nullptr), &::free);
  if (!real) return Failure("resolve", path);
  return std::string(real.get());
}

FileResult<TemporaryFile> PosixFileSystem::StageCopy(const FileCopy& copy,
                                                     std::string& destination) {
  auto reader = OpenRegularFile(copy.source);
  if (!reader) return FileError{"copy", copy.source, reader.error().reason};

  destination = FindIgnoringCase(copy.target).value_or(copy.target);
  struct stat existing {};
  if (::stat(destination.c_str(), &existing) == 0) {
    // Never replace a directory or a device, nor a file that is not to be written.
    if (!S_ISREG(existing.st_mode)) return FileError{"replace", destination, "not a regular file"};
    if (ReadOnly(destination, existing))
      return FileError{"replace", destination, "the file is read-only"};
  }
  const std::string directory = SplitLastComponent(destination).first;
  struct stat folder {};
  if (::stat(directory.c_str(), &folder) != 0) return Failure("copy into", directory);

  TemporaryFile temporary(destination);
  if (!temporary.valid()) return Failure("write", destination);
  // Streamed: a genome may be larger than the memory there is to hold it.
  constexpr std::size_t kChunk = 1 << 16;
  std::unique_ptr<unsigned char[]> buffer(new unsigned char[kChunk]);
  for (;;) {
    const auto n = (*reader)->Read({buffer.get(), kChunk});
    if (!n) return FileError{"copy", copy.source, n.error().reason};
    if (*n == 0) break;
    if (auto written = WriteAll(temporary.fd(), buffer.get(), *n, temporary.path()); !written)
      return written.error();
  }
  // The copy is the folder's like any file made in it, whatever the source's permissions: a
  // read-only parent genome must not make every later egg of this slot fail.
  if (auto finished = temporary.Finish(NewFileMode(), std::make_pair(folder.st_uid, folder.st_gid));
      !finished)
    return finished.error();
  return temporary;
}

std::vector<FileResult<>> PosixFileSystem::CopyFileGroupsReplacing(
    const std::vector<std::vector<FileCopy>>& groups) {
  std::vector<FileResult<>> results;
  std::vector<std::string> directories;
  for (const auto& group : groups) {
    std::vector<std::pair<TemporaryFile, std::string>> staged;
    std::optional<FileError> failure;
    for (const auto& copy : group) {
      std::string destination;
      auto temporary = StageCopy(copy, destination);
      if (!temporary) {
        failure = temporary.error();
        break;
      }
      staged.emplace_back(std::move(*temporary), std::move(destination));
    }
    // Only once every copy of the group is written does any target change.
    for (auto& [temporary, destination] : staged) {
      if (failure) break;
      if (auto renamed = temporary.RenameOver(destination); !renamed) failure = renamed.error();
      const std::string directory = SplitLastComponent(destination).first;
      if (std::find(directories.begin(), directories.end(), directory) == directories.end())
        directories.push_back(directory);
    }
    results.push_back(failure ? FileResult<>(*failure) : FileResult<>());
  }
  for (const auto& directory : directories) FlushDirectory(directory);
  return results;
}

FileResult<> PosixFileSystem::ReplaceFileContents(const std::string& path, std::string_view content,
                                                  const std::function<void()>& beforeRename) {
  // A link keeps being a link: the file it leads to is the one replaced.
  const auto real = ResolvedPath(path);
  if (!real) return FileError{"replace", path, real.error().reason};
  struct stat original {};
  if (::stat(real->c_str(), &original) != 0) return Failure("replace", path);
  if (!S_ISREG(original.st_mode)) return FileError{"replace", path, "not a regular file"};
  return WriteReplacing(*real, content, original.st_mode & 07777,
                        std::make_pair(original.st_uid, original.st_gid), beforeRename);
}

FileResult<> PosixFileSystem::SaveFile(const std::string& path, std::string_view content) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) == 0) {
    if (::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ReadOnly(path, st))
      return FileError{"write", path, "the file is read-only"};
    return ReplaceFileContents(path, content);
  }
  if (errno != ENOENT) return Failure("write", path);
  return WriteReplacing(path, content, NewFileMode(), std::nullopt, {});
}

FileSystem& HostFileSystem() {
  static PosixFileSystem disk;
  return disk;
}

FileResult<std::chrono::sys_seconds> PosixFileSystem::LastWriteTime(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return Failure("inspect", path);
  return std::chrono::sys_seconds(std::chrono::seconds(st.st_mtime));
}

}  // namespace quillary::files
