#include <windows.h>

#include <string_view>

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

// Moves a written temporary file over `target` (replacing it, the move written through), or
// removes it when that fails.
bool MoveIntoPlace(const std::string& temporary, const std::string& target) {
  if (::MoveFileExA(temporary.c_str(), target.c_str(),
                    MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
    return true;
  ::DeleteFileA(temporary.c_str());
  return false;
}

std::pair<std::string, std::string> SplitLastComponent(const std::string& path) {
  const auto slash = path.find_last_of("\\/");
  if (slash == std::string::npos) return {".", path};
  return {path.substr(0, slash), path.substr(slash + 1)};
}

// The machine's own disk.
class WindowsFileSystem final : public FileSystem {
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

std::optional<DirectoryListing> WindowsFileSystem::ListDirectory(const std::string& path) {
  Handle directory(::CreateFileA(path.c_str(), FILE_LIST_DIRECTORY,
                                 FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                 OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  if (!directory.valid()) return std::nullopt;
  BY_HANDLE_FILE_INFORMATION info{};
  if (!::GetFileInformationByHandle(directory.get(), &info) ||
      !(info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
    return std::nullopt;

  DirectoryListing listing;
  listing.id = {info.dwVolumeSerialNumber,
                (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow};
  WIN32_FIND_DATAA data{};
  FindHandle find(::FindFirstFileA((WithSeparator(path) + "*").c_str(), &data));
  if (!find.valid()) return listing;
  do {
    const std::string_view name = data.cFileName;
    if (name == "." || name == "..") continue;
    // Junctions and symbolic links are not entered: every profile's "Application Data"
    // junction leads back to its own parent, and under Wine the profile's folders lead into
    // the host's home, and from there to the whole host through the prefix's drive links.
    const bool directory = (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 &&
                           (data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0;
    listing.entries.push_back({data.cFileName, directory});
  } while (::FindNextFileA(find.get(), &data));
  return listing;
}

void AppendFileSystemTextAsUtf8(std::string& out, std::string_view bytes) {
  AppendWindows1252AsUtf8(out, bytes);
}

bool WindowsFileSystem::PathExists(const std::string& path) {
  return ::GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

std::optional<FileBytes> WindowsFileSystem::ReadRegularFile(const std::string& path,
                                                            std::size_t maxSize) {
  // Shared with nobody while it is read, as the game expects of its own files.
  Handle file(::CreateFileA(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.valid() || ::GetFileType(file.get()) != FILE_TYPE_DISK) return std::nullopt;
  LARGE_INTEGER size{};
  if (!::GetFileSizeEx(file.get(), &size) || size.QuadPart <= 0 || size.QuadPart > 0x7FFFFFFF ||
      static_cast<std::uint64_t>(size.QuadPart) > maxSize)
    return std::nullopt;
  FileBytes bytes;
  bytes.data.reset(new (std::nothrow) unsigned char[static_cast<std::size_t>(size.QuadPart)]);
  if (!bytes.data) return std::nullopt;
  DWORD read = 0;
  if (!::ReadFile(file.get(), bytes.data.get(), static_cast<DWORD>(size.QuadPart), &read,
                  nullptr) ||
      read == 0)
    return std::nullopt;
  bytes.size = read;
  return bytes;
}

std::optional<std::string> WindowsFileSystem::FindIgnoringCase(const std::string& path) {
  // Windows finds names without regard to case by itself.
  if (PathExists(path)) return path;
  return std::nullopt;
}

bool WindowsFileSystem::CopyFileReplacing(const std::string& source, const std::string& target) {
  // A read-only target is not to be written; a move would replace it all the same.
  const DWORD attributes = ::GetFileAttributesA(target.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY)) return false;
  const auto [directory, name] = SplitLastComponent(target);
  const std::string temporary = directory + "\\~" + name + ".tmp";
  if (!::CopyFileA(source.c_str(), temporary.c_str(), FALSE)) return false;
  return MoveIntoPlace(temporary, target);
}

// Writes `content` to a temporary file beside `path` and moves it over `path`.
static bool WriteThroughTemporary(const std::string& path, std::string_view content,
                                  const std::function<void()>& beforeRename) {
  const auto [directory, name] = SplitLastComponent(path);
  const std::string temporary = directory + "\\~" + name + ".tmp";
  {
    Handle file(::CreateFileA(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.valid()) return false;
    DWORD written = 0;
    const bool ok = ::WriteFile(file.get(), content.data(), static_cast<DWORD>(content.size()),
                                &written, nullptr) &&
                    written == content.size() && ::FlushFileBuffers(file.get());
    if (!ok) {
      ::DeleteFileA(temporary.c_str());
      return false;
    }
  }
  if (beforeRename) beforeRename();
  return MoveIntoPlace(temporary, path);
}

bool WindowsFileSystem::ReplaceFileContents(const std::string& path, std::string_view content,
                                            const std::function<void()>& beforeRename) {
  const DWORD attributes = ::GetFileAttributesA(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY))
    return false;
  return WriteThroughTemporary(path, content, beforeRename);
}

bool WindowsFileSystem::SaveFile(const std::string& path, std::string_view content) {
  const DWORD attributes = ::GetFileAttributesA(path.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES) {
    if (attributes & FILE_ATTRIBUTE_READONLY) return false;
    return ReplaceFileContents(path, content);
  }
  return WriteThroughTemporary(path, content, {});
}

FileSystem& HostFileSystem() {
  static WindowsFileSystem disk;
  return disk;
}

}  // namespace quillary::files
