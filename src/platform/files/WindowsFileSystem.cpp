#include <windows.h>

#include <algorithm>
#include <string_view>
#include <utility>

#include "platform/files/FileSystem.h"
#include "text/CaseFold.h"
#include "text/Utf8.h"

namespace quillary::files {
namespace {

// Closes a Windows handle when it goes out of scope.
class Handle final {
 public:
  explicit Handle(HANDLE h) : h_(h) {}
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  ~Handle() {
    if (valid()) ::CloseHandle(h_);
  }
  HANDLE get() const { return h_; }
  bool valid() const { return h_ != INVALID_HANDLE_VALUE && h_ != nullptr; }
  HANDLE Detach() { return std::exchange(h_, INVALID_HANDLE_VALUE); }
  void Close() {
    if (valid()) ::CloseHandle(Detach());
  }

 private:
  HANDLE h_;
};

class FindHandle final {
 public:
  explicit FindHandle(HANDLE h) : h_(h) {}
  FindHandle(const FindHandle&) = delete;
  FindHandle& operator=(const FindHandle&) = delete;
  ~FindHandle() {
    if (valid()) ::FindClose(h_);
  }
  HANDLE get() const { return h_; }
  bool valid() const { return h_ != INVALID_HANDLE_VALUE; }

 private:
  HANDLE h_;
};

std::string WithSeparator(const std::string& directory) {
  if (!directory.empty() && directory.back() == '\\') return directory;
  return directory + '\\';
}

// The system's words for `code`, without the line break it ends them with.
std::string SystemMessage(DWORD code) {
  char* buffer = nullptr;
  const DWORD length = ::FormatMessageA(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, code, 0, reinterpret_cast<char*>(&buffer), 0, nullptr);
  std::string text = length && buffer ? std::string(buffer, length) : std::string();
  if (buffer) ::LocalFree(buffer);
  while (!text.empty() &&
         (text.back() == '\n' || text.back() == '\r' || text.back() == ' ' || text.back() == '.'))
    text.pop_back();
  if (text.empty()) text = "error " + std::to_string(code);
  return text;
}

// What the system says of its last error.
FileError Failure(std::string operation, std::string path, DWORD code = ::GetLastError()) {
  return {std::move(operation), std::move(path), SystemMessage(code)};
}

std::pair<std::string, std::string> SplitLastComponent(const std::string& path) {
  const auto slash = path.find_last_of("\\/");
  if (slash == std::string::npos) return {".", path};
  return {path.substr(0, slash), path.substr(slash + 1)};
}

std::string TemporaryBeside(const std::string& target) {
  const auto [directory, name] = SplitLastComponent(target);
  return directory + "\\~" + name + ".tmp";
}

// Moves a written temporary file over `target` (replacing it, the move written through), or
// removes it when that fails.
FileResult<> MoveIntoPlace(const std::string& temporary, const std::string& target) {
  if (::MoveFileExA(temporary.c_str(), target.c_str(),
                    MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
    return {};
  const FileError failure = Failure("rename", temporary + " to " + target);
  ::DeleteFileA(temporary.c_str());
  return failure;
}

// An open regular file.
class WindowsFileReader final : public FileReader {
 public:
  WindowsFileReader(HANDLE file, std::uint64_t size, std::string path)
      : file_(file), size_(size), path_(std::move(path)) {}
  std::uint64_t Size() const override { return size_; }
  FileResult<std::size_t> Read(std::span<unsigned char> buffer) override {
    DWORD read = 0;
    const DWORD wanted = static_cast<DWORD>(std::min<std::size_t>(buffer.size(), 1u << 30));
    if (!::ReadFile(file_.get(), buffer.data(), wanted, &read, nullptr))
      return Failure("read", path_);
    return static_cast<std::size_t>(read);
  }

 private:
  Handle file_;
  std::uint64_t size_;
  std::string path_;
};

// The machine's own disk.
class WindowsFileSystem final : public FileSystem {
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
};

}  // namespace

FileResult<DirectoryListing> WindowsFileSystem::ListDirectory(const std::string& path) {
  Handle directory(::CreateFileA(path.c_str(), FILE_LIST_DIRECTORY,
                                 FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                 OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  if (!directory.valid()) return Failure("list", path);
  BY_HANDLE_FILE_INFORMATION info{};
  if (!::GetFileInformationByHandle(directory.get(), &info)) return Failure("list", path);
  if (!(info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
    return Failure("list", path, ERROR_DIRECTORY);

  DirectoryListing listing;
  listing.id = {info.dwVolumeSerialNumber,
                (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow};
  WIN32_FIND_DATAA data{};
  FindHandle find(::FindFirstFileA((WithSeparator(path) + "*").c_str(), &data));
  if (!find.valid()) return listing;
  do {
    const std::string_view name = data.cFileName;
    if (name == "." || name == "..") continue;
    // Junctions and symbolic links are not entered (see DirectoryEntry).
    const bool isDirectory = (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 &&
                             (data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0;
    listing.entries.push_back({data.cFileName, isDirectory});
  } while (::FindNextFileA(find.get(), &data));
  return listing;
}

void AppendFileSystemTextAsUtf8(std::string& out, std::string_view bytes) {
  AppendWindows1252AsUtf8(out, bytes);
}

bool WindowsFileSystem::PathExists(const std::string& path) {
  return ::GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

FileResult<std::unique_ptr<FileReader>> WindowsFileSystem::OpenRegularFile(
    const std::string& path) {
  // Shared with nobody while it is read, as the game expects of its own files.
  Handle file(::CreateFileA(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.valid()) return Failure("open", path);
  if (::GetFileType(file.get()) != FILE_TYPE_DISK)
    return FileError{"open", path, "not a regular file"};
  LARGE_INTEGER size{};
  if (!::GetFileSizeEx(file.get(), &size)) return Failure("open", path);
  return std::unique_ptr<FileReader>(std::make_unique<WindowsFileReader>(
      file.Detach(), static_cast<std::uint64_t>(size.QuadPart), path));
}

FileResult<std::string> WindowsFileSystem::FindIgnoringCase(const std::string& path) {
  // Windows finds names without regard to case by itself.
  if (PathExists(path)) return path;
  return Failure("find", path);
}

FileResult<std::string> WindowsFileSystem::ResolvedPath(const std::string& path) {
  Handle file(::CreateFileA(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                            nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  if (!file.valid()) return Failure("resolve", path);
  char buffer[MAX_PATH + 8];
  const DWORD length =
      ::GetFinalPathNameByHandleA(file.get(), buffer, sizeof buffer, FILE_NAME_NORMALIZED);
  if (length == 0 || length >= sizeof buffer) return Failure("resolve", path);
  std::string resolved(buffer, length);
  if (resolved.starts_with("\\\\?\\")) resolved.erase(0, 4);
  return resolved;
}

std::vector<FileResult<>> WindowsFileSystem::CopyFileGroupsReplacing(
    const std::vector<std::vector<FileCopy>>& groups) {
  std::vector<FileResult<>> results;
  for (const auto& group : groups) {
    std::vector<std::string> staged;  // the temporary files, in the group's order
    std::optional<FileError> failure;
    for (const auto& copy : group) {
      // A read-only target is not to be written; a move would replace it all the same.
      const DWORD attributes = ::GetFileAttributesA(copy.target.c_str());
      if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        failure = FileError{"replace", copy.target, "not a regular file"};
      } else if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY)) {
        failure = FileError{"replace", copy.target, "the file is read-only"};
      } else {
        const std::string temporary = TemporaryBeside(copy.target);
        if (::CopyFileA(copy.source.c_str(), temporary.c_str(), FALSE)) {
          // The copy is the folder's like any new file, not read-only because its source is.
          ::SetFileAttributesA(temporary.c_str(), FILE_ATTRIBUTE_NORMAL);
          staged.push_back(temporary);
        } else {
          // CopyFile does not say which side failed: a missing source is the usual case.
          const DWORD code = ::GetLastError();
          failure = Failure(
              "copy", PathExists(copy.source) ? copy.source + " to " + copy.target : copy.source,
              code);
        }
      }
      if (failure) break;
    }
    for (std::size_t i = 0; i < staged.size(); ++i) {
      if (failure) {
        ::DeleteFileA(staged[i].c_str());
        continue;
      }
      if (auto moved = MoveIntoPlace(staged[i], group[i].target); !moved) failure = moved.error();
    }
    results.push_back(failure ? FileResult<>(*failure) : FileResult<>());
  }
  return results;
}

// Writes `content` to a temporary file beside `path` and moves it over `path`.
static FileResult<> WriteThroughTemporary(const std::string& path, std::string_view content,
                                          const std::function<void()>& beforeRename) {
  const std::string temporary = TemporaryBeside(path);
  {
    Handle file(::CreateFileA(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr));
    // The player chose `path`; the temporary file beside it is ours.
    if (!file.valid()) return Failure("write", path);
    DWORD written = 0;
    const bool ok = ::WriteFile(file.get(), content.data(), static_cast<DWORD>(content.size()),
                                &written, nullptr) &&
                    written == content.size() && ::FlushFileBuffers(file.get());
    if (!ok) {
      const FileError failure = Failure("write", path);
      file.Close();
      ::DeleteFileA(temporary.c_str());
      return failure;
    }
  }
  if (beforeRename) beforeRename();
  return MoveIntoPlace(temporary, path);
}

FileResult<> WindowsFileSystem::ReplaceFileContents(const std::string& path,
                                                    std::string_view content,
                                                    const std::function<void()>& beforeRename) {
  const DWORD attributes = ::GetFileAttributesA(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return Failure("replace", path);
  if (attributes & FILE_ATTRIBUTE_DIRECTORY)
    return FileError{"replace", path, "not a regular file"};
  return WriteThroughTemporary(path, content, beforeRename);
}

FileResult<> WindowsFileSystem::SaveFile(const std::string& path, std::string_view content) {
  const DWORD attributes = ::GetFileAttributesA(path.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES) {
    if (attributes & FILE_ATTRIBUTE_READONLY)
      return FileError{"write", path, "the file is read-only"};
    return ReplaceFileContents(path, content);
  }
  return WriteThroughTemporary(path, content, {});
}

FileSystem& HostFileSystem() {
  static WindowsFileSystem disk;
  return disk;
}

}  // namespace quillary::files
