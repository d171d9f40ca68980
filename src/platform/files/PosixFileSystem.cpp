#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string_view>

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
  bool Close() {
    const int fd = fd_;
    fd_ = -1;
    return fd < 0 || ::close(fd) == 0;
  }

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

bool WriteAll(int fd, const unsigned char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

// Writes `content` to a temporary file beside `target` with `mode` (and `owner`, where that
// may be kept), flushes it and renames it over `target`, then flushes the directory so that the
// rename itself lasts.
bool WriteReplacing(const std::string& target, std::string_view content, mode_t mode,
                    std::optional<std::pair<uid_t, gid_t>> owner,
                    const std::function<void()>& beforeRename) {
  const auto [directory, name] = SplitLastComponent(target);
  std::string temporary = directory + "/." + name + ".XXXXXX";
  FileDescriptor fd(::mkstemp(temporary.data()));
  if (!fd.valid()) return false;
  // Keeping another user's ownership needs root; without it the file stays ours, which is
  // whose it was in the usual case of a player's own files.
  if (owner) (void)!::fchown(fd.get(), owner->first, owner->second);
  const bool written =
      WriteAll(fd.get(), reinterpret_cast<const unsigned char*>(content.data()), content.size()) &&
      ::fchmod(fd.get(), mode) == 0 && ::fsync(fd.get()) == 0 && fd.Close();
  if (written && beforeRename) beforeRename();
  if (!written || ::rename(temporary.c_str(), target.c_str()) != 0) {
    ::unlink(temporary.c_str());
    return false;
  }
  FileDescriptor dir(::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir.valid()) ::fsync(dir.get());
  return true;
}

// A read-only file (no write permission for anyone, as Windows' read-only attribute, or none
// for us) is not to be written; a rename would replace it all the same.
bool ReadOnly(const std::string& path, const struct stat& st) {
  return (st.st_mode & 0222) == 0 || ::access(path.c_str(), W_OK) != 0;
}

// The machine's own disk.
class PosixFileSystem final : public FileSystem {
 public:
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
};

}  // namespace

std::optional<DirectoryListing> PosixFileSystem::ListDirectory(const std::string& path) {
  std::unique_ptr<DIR, DirCloser> dir(::opendir(path.c_str()));
  if (!dir) return std::nullopt;
  struct stat st {};
  if (::fstat(::dirfd(dir.get()), &st) != 0) return std::nullopt;

  DirectoryListing listing;
  listing.id = {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
  while (const dirent* entry = ::readdir(dir.get())) {
    if (IsDotOrDotDot(entry->d_name)) continue;
    bool isDirectory = entry->d_type == DT_DIR;
    if (entry->d_type == DT_UNKNOWN || entry->d_type == DT_LNK) {
      // The type is not in the entry, or it is a link: ask where it leads.
      struct stat target {};
      isDirectory =
          ::fstatat(::dirfd(dir.get()), entry->d_name, &target, 0) == 0 && S_ISDIR(target.st_mode);
    }
    listing.entries.push_back({entry->d_name, isDirectory});
  }
  return listing;
}

void AppendFileSystemTextAsUtf8(std::string& out, std::string_view bytes) {
  while (!bytes.empty()) {
    std::size_t length = 1;
    if (DecodeUtf8(bytes, length)) {
      out.append(bytes.substr(0, length));
    } else {
      AppendCodePointAsUtf8(out, 0xFFFD);
    }
    bytes.remove_prefix(length);
  }
}

bool PosixFileSystem::PathExists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0;
}

std::optional<FileBytes> PosixFileSystem::ReadRegularFile(const std::string& path,
                                                          std::size_t maxSize) {
  // Opened without blocking (a FIFO would wait for a writer), never made the controlling
  // terminal, and read only once it is known to be a regular file.
  FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (!fd.valid()) return std::nullopt;
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size <= 0 ||
      static_cast<std::uintmax_t>(st.st_size) > maxSize)
    return std::nullopt;

  FileBytes bytes;
  bytes.data.reset(new (std::nothrow) unsigned char[static_cast<std::size_t>(st.st_size)]);
  if (!bytes.data) return std::nullopt;
  const auto wanted = static_cast<std::size_t>(st.st_size);
  while (bytes.size < wanted) {
    const ssize_t n = ::read(fd.get(), bytes.data.get() + bytes.size, wanted - bytes.size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return std::nullopt;
    }
    if (n == 0) break;  // the file shrank since fstat: what was read is its content
    bytes.size += static_cast<std::size_t>(n);
  }
  if (bytes.size == 0) return std::nullopt;
  return bytes;
}

std::optional<std::string> PosixFileSystem::FindIgnoringCase(const std::string& path) {
  if (PathExists(path)) return path;
  const auto [directory, name] = SplitLastComponent(path);
  if (name.empty()) return std::nullopt;
  std::unique_ptr<DIR, DirCloser> dir(::opendir(directory.c_str()));
  if (!dir) return std::nullopt;
  while (const dirent* entry = ::readdir(dir.get())) {
    if (EqualsNoCase(entry->d_name, name)) {
      return directory == "/" ? "/" + std::string(entry->d_name) : directory + "/" + entry->d_name;
    }
  }
  return std::nullopt;
}

bool PosixFileSystem::CopyFileReplacing(const std::string& source, const std::string& target) {
  struct stat sourceStat {};
  if (::stat(source.c_str(), &sourceStat) != 0 || !S_ISREG(sourceStat.st_mode)) return false;
  const auto content = ReadRegularFile(source);
  if (!content && sourceStat.st_size != 0) return false;  // an empty source is still copied

  const std::string destination = FindIgnoringCase(target).value_or(target);
  struct stat destinationStat {};
  if (::stat(destination.c_str(), &destinationStat) == 0) {
    if (!S_ISREG(destinationStat.st_mode)) return false;  // never replace a directory or a device
    if (ReadOnly(destination, destinationStat)) return false;
  }

  const std::string_view bytes =
      content ? std::string_view(reinterpret_cast<const char*>(content->data.get()), content->size)
              : std::string_view();
  return WriteReplacing(destination, bytes, sourceStat.st_mode & 0777, std::nullopt, {});
}

bool PosixFileSystem::ReplaceFileContents(const std::string& path, std::string_view content,
                                          const std::function<void()>& beforeRename) {
  // A link keeps being a link: the file it leads to is the one replaced.
  std::unique_ptr<char, decltype(&::free)> real(::realpath(path.c_str(), nullptr), &::free);
  if (!real) return false;
  struct stat original {};
  if (::stat(real.get(), &original) != 0 || !S_ISREG(original.st_mode)) return false;
  return WriteReplacing(real.get(), content, original.st_mode & 07777,
                        std::make_pair(original.st_uid, original.st_gid), beforeRename);
}

bool PosixFileSystem::SaveFile(const std::string& path, std::string_view content) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) == 0) {
    if (::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ReadOnly(path, st)) return false;
    return ReplaceFileContents(path, content);
  }
  if (errno != ENOENT) return false;
  // A new file's permissions are 0666 less the umask, which can only be read by setting it.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return WriteReplacing(path, content, 0666 & ~mask, std::nullopt, {});
}

FileSystem& HostFileSystem() {
  static PosixFileSystem disk;
  return disk;
}

}  // namespace quillary::files
