#include <windows.h>
// After windows.h: NtCreateFile, to open a file by its name in its folder's handle.
#include <winternl.h>

#include <algorithm>
#include <map>
#include <string_view>
#include <utility>

#include "platform/files/FileSystem.h"
#include "platform/virtualstore/VirtualStore.h"
#include "platform/windows/TaskCrew.h"
#include "platform/windows/WideText.h"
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

// What the system says of its last error.
FileError Failure(std::string operation, std::string path, DWORD code = ::GetLastError()) {
  return {std::move(operation), std::move(path), windows::SystemMessage(code)};
}

// A path of the program (UTF-8) as the wide functions take it: UTF-16, absolute, in the "\\?\"
// form that reaches past MAX_PATH (260 characters). GetFullPathNameW makes it absolute, turns
// "/" into "\" and takes out "." and "..", which that form would leave as they are. Nothing
// when the path is not valid UTF-8 or names nothing Windows can reach.
std::optional<std::wstring> SystemPath(const std::string& path) {
  const auto wide = windows::WideFromUtf8(path);
  if (!wide || wide->empty()) return std::nullopt;
  if (wide->starts_with(L"\\\\?\\")) return wide;
  const DWORD need = ::GetFullPathNameW(wide->c_str(), 0, nullptr, nullptr);
  if (need == 0) return std::nullopt;
  std::wstring full(need, L'\0');
  const DWORD length = ::GetFullPathNameW(wide->c_str(), need, full.data(), nullptr);
  if (length == 0 || length >= need) return std::nullopt;
  full.resize(length);
  if (full.starts_with(L"\\\\.\\")) return full;                           // a device, as given
  if (full.starts_with(L"\\\\")) return L"\\\\?\\UNC\\" + full.substr(2);  // \\server\share
  return L"\\\\?\\" + full;
}

DWORD Attributes(const std::string& path) {
  const auto wide = SystemPath(path);
  if (!wide) {
    ::SetLastError(ERROR_INVALID_NAME);
    return INVALID_FILE_ATTRIBUTES;
  }
  return ::GetFileAttributesW(wide->c_str());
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

void Delete(const std::string& path) {
  if (const auto wide = SystemPath(path)) ::DeleteFileW(wide->c_str());
}

// Moves a written temporary file over `target` (replacing it, the move written through), or
// removes it when that fails.
FileResult<> MoveIntoPlace(const std::string& temporary, const std::string& target) {
  const auto from = SystemPath(temporary), to = SystemPath(target);
  if (from && to &&
      ::MoveFileExW(from->c_str(), to->c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
    return {};
  const FileError failure =
      from && to ? Failure("rename", temporary + " to " + target)
                 : FileError{"rename", target, "the path cannot be given to Windows"};
  Delete(temporary);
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
  void OpenRegularFiles(std::span<const std::string> paths, const OpenedFileUse& use,
                        std::stop_token stop) override;
  FileResult<std::string> FindIgnoringCase(const std::string& path) override;
  FileResult<std::string> ResolvedPath(const std::string& path) override;
  std::vector<FileResult<>> CopyFileGroupsReplacing(
      const std::vector<std::vector<FileCopy>>& groups) override;
  FileResult<> ReplaceFileContents(const std::string& path, std::string_view content,
                                   const std::function<void()>& beforeRename) override;
  FileResult<> SaveFile(const std::string& path, std::string_view content) override;
  FileResult<std::chrono::sys_seconds> LastWriteTime(const std::string& path) override;

 private:
  // Every open waits on round trips: under Wine three, to its server (the open, the first read
  // and the close). Three opens at once take little more than half the time of one after
  // another; more only queue at the server.
  windows::TaskCrew openers_{2};
};

}  // namespace

FileResult<DirectoryListing> WindowsFileSystem::ListDirectory(const std::string& path) {
  const auto wide = SystemPath(path);
  if (!wide) return FileError{"list", path, "the path cannot be given to Windows"};
  Handle directory(::CreateFileW(wide->c_str(), FILE_LIST_DIRECTORY,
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
  std::wstring pattern = *wide;
  if (pattern.back() != L'\\') pattern += L'\\';
  pattern += L'*';
  // The basic information (no short 8.3 names) in large batches: a folder of thousands of
  // exports is listed in a few calls.
  WIN32_FIND_DATAW data{};
  FindHandle find(::FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &data, FindExSearchNameMatch,
                                     nullptr, FIND_FIRST_EX_LARGE_FETCH));
  if (!find.valid()) {
    if (::GetLastError() == ERROR_FILE_NOT_FOUND) return listing;  // nothing in it
    return Failure("list", path);
  }
  do {
    const std::wstring_view name = data.cFileName;
    if (name == L"." || name == L"..") continue;
    // Junctions and symbolic links are not entered (see DirectoryEntry).
    const bool isDirectory = (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 &&
                             (data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0;
    listing.entries.push_back({windows::Utf8FromWide(name), isDirectory});
  } while (::FindNextFileW(find.get(), &data));
  return listing;
}

void AppendFileSystemTextAsUtf8(std::string& out, std::string_view bytes) {
  // Paths are kept in UTF-8, as on every platform.
  AppendValidUtf8(out, bytes);
}

bool WindowsFileSystem::PathExists(const std::string& path) {
  return Attributes(path) != INVALID_FILE_ATTRIBUTES;
}

namespace {

// The reader of a file just opened, once it is known to be a file on a disk.
FileResult<std::unique_ptr<FileReader>> ReaderOf(Handle& file, const std::string& path) {
  if (::GetFileType(file.get()) != FILE_TYPE_DISK)
    return FileError{"open", path, "not a regular file"};
  LARGE_INTEGER size{};
  if (!::GetFileSizeEx(file.get(), &size)) return Failure("open", path);
  return std::unique_ptr<FileReader>(std::make_unique<WindowsFileReader>(
      file.Detach(), static_cast<std::uint64_t>(size.QuadPart), path));
}

// A file opened by its name in its folder's open handle, as OpenRegularFile opens it by its whole
// path: for reading, shared with nobody, and never a directory.
FileResult<std::unique_ptr<FileReader>> OpenInFolder(HANDLE folder, const std::wstring& name,
                                                     const std::string& path) {
  const auto bytes = static_cast<USHORT>(name.size() * sizeof(wchar_t));
  UNICODE_STRING text{bytes, bytes, const_cast<PWSTR>(name.c_str())};
  OBJECT_ATTRIBUTES attributes{};
  InitializeObjectAttributes(&attributes, &text, OBJ_CASE_INSENSITIVE, folder, nullptr);
  IO_STATUS_BLOCK io{};
  HANDLE opened = nullptr;
  // What CreateFileW asks of the system for GENERIC_READ and OPEN_EXISTING.
  const NTSTATUS status =
      ::NtCreateFile(&opened, GENERIC_READ | SYNCHRONIZE | FILE_READ_ATTRIBUTES, &attributes, &io,
                     nullptr, FILE_ATTRIBUTE_NORMAL, 0, FILE_OPEN,
                     FILE_NON_DIRECTORY_FILE | FILE_SYNCHRONOUS_IO_NONALERT, nullptr, 0);
  if (status < 0) return Failure("open", path, ::RtlNtStatusToDosError(status));
  Handle file(opened);
  return ReaderOf(file, path);
}

// A last component that names a file in its folder as it stands: no stream (":"), no separator,
// not "." or "..". SystemPath has already taken out what Windows would change in it.
bool IsPlainName(std::wstring_view name) {
  return !name.empty() && name != L"." && name != L".." &&
         name.find_first_of(L":\\/") == std::wstring_view::npos &&
         name.size() * sizeof(wchar_t) <= 0xFFFE;
}

// A folder's handle to open names in, or none where the path names no folder. Opened for
// nothing but that, shared with everyone; a file opened so would stand in the way of its own open
// for reading, which shares it with nobody.
HANDLE OpenedFolder(const std::wstring& folder) {
  Handle handle(::CreateFileW(folder.c_str(), FILE_TRAVERSE | SYNCHRONIZE,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  BY_HANDLE_FILE_INFORMATION info{};
  if (!handle.valid() || !::GetFileInformationByHandle(handle.get(), &info) ||
      !(info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
    return INVALID_HANDLE_VALUE;
  return handle.Detach();
}

}  // namespace

FileResult<std::unique_ptr<FileReader>> WindowsFileSystem::OpenRegularFile(
    const std::string& path) {
  const auto wide = SystemPath(path);
  if (!wide) return FileError{"open", path, "the path cannot be given to Windows"};
  // Shared with nobody while it is read, as the game expects of its own files. No hint of
  // sequential reading: a file is read in a few large pieces, and under Wine the hint is one more
  // system call of its server for every file.
  Handle file(::CreateFileW(wide->c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.valid()) return Failure("open", path);
  return ReaderOf(file, path);
}

void WindowsFileSystem::OpenRegularFiles(std::span<const std::string> paths,
                                         const OpenedFileUse& use, std::stop_token stop) {
  if (paths.size() < 2) return FileSystem::OpenRegularFiles(paths, use, stop);
  // Each file is opened by its name in its folder, whose handle is opened once for the batch.
  // Wine's server looks up every component of the path of each file it opens, one system call
  // each: a third of its time in a load. By its folder's handle that is the folder's own path
  // alone, not the drive's and the prefix's besides. A file whose folder cannot be opened, or
  // whose name is not plain, is opened by its whole path, which says why it fails.
  std::map<std::wstring, Handle, std::less<>> folders;
  std::vector<HANDLE> folderOf(paths.size(), nullptr);
  std::vector<std::wstring> names(paths.size());
  for (std::size_t i = 0; i < paths.size(); ++i) {
    const auto wide = SystemPath(paths[i]);
    if (!wide) continue;
    const auto separator = wide->rfind(L'\\');
    if (separator == std::wstring::npos ||
        !IsPlainName(std::wstring_view(*wide).substr(separator + 1)))
      continue;
    std::wstring folder = wide->substr(0, separator);
    if (folder.ends_with(L':')) folder += L'\\';  // a drive's root: "\\?\C:\"
    auto found = folders.find(folder);
    if (found == folders.end()) found = folders.try_emplace(folder, OpenedFolder(folder)).first;
    if (!found->second.valid()) continue;
    folderOf[i] = found->second.get();
    names[i] = wide->substr(separator + 1);
  }
  openers_.Run(paths.size(), [&](std::size_t i) {
    if (stop.stop_requested()) return;
    use(i, folderOf[i] ? OpenInFolder(folderOf[i], names[i], paths[i]) : OpenRegularFile(paths[i]));
  });
}

FileResult<std::string> WindowsFileSystem::FindIgnoringCase(const std::string& path) {
  // Windows finds names without regard to case by itself.
  if (PathExists(path)) return path;
  return Failure("find", path);
}

FileResult<std::string> WindowsFileSystem::ResolvedPath(const std::string& path) {
  const auto wide = SystemPath(path);
  if (!wide) return FileError{"resolve", path, "the path cannot be given to Windows"};
  Handle file(::CreateFileW(wide->c_str(), 0,
                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  if (!file.valid()) return Failure("resolve", path);
  std::wstring buffer(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = ::GetFinalPathNameByHandleW(
        file.get(), buffer.data(), static_cast<DWORD>(buffer.size()), FILE_NAME_NORMALIZED);
    if (length == 0) return Failure("resolve", path);
    if (length < buffer.size()) {
      buffer.resize(length);
      break;
    }
    buffer.resize(length + 1);  // the size it needs, its terminator included
  }
  // The form players know: "C:\..." and "\\server\share\...".
  if (buffer.starts_with(L"\\\\?\\UNC\\"))
    buffer.replace(0, 8, L"\\\\");
  else if (buffer.starts_with(L"\\\\?\\"))
    buffer.erase(0, 4);
  return windows::Utf8FromWide(buffer);
}

std::vector<FileResult<>> WindowsFileSystem::CopyFileGroupsReplacing(
    const std::vector<std::vector<FileCopy>>& groups) {
  std::vector<FileResult<>> results;
  for (const auto& group : groups) {
    std::vector<std::string> staged;  // the temporary files, in the group's order
    std::optional<FileError> failure;
    for (const auto& copy : group) {
      // A read-only target is not to be written; a move would replace it all the same.
      const DWORD attributes = Attributes(copy.target);
      if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        failure = FileError{"replace", copy.target, "not a regular file"};
      } else if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY)) {
        failure = FileError{"replace", copy.target, "the file is read-only"};
      } else {
        const std::string temporary = TemporaryBeside(copy.target);
        const auto from = SystemPath(copy.source), to = SystemPath(temporary);
        if (!from || !to) {
          failure = FileError{"copy", !from ? copy.source : copy.target,
                              "the path cannot be given to Windows"};
        } else if (::CopyFileW(from->c_str(), to->c_str(), FALSE)) {
          // The copy is the folder's like any new file, not read-only because its source is.
          ::SetFileAttributesW(to->c_str(), FILE_ATTRIBUTE_NORMAL);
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
        Delete(staged[i]);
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
    const auto wide = SystemPath(temporary);
    if (!wide) return FileError{"write", path, "the path cannot be given to Windows"};
    Handle file(::CreateFileW(wide->c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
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
      Delete(temporary);
      return failure;
    }
  }
  if (beforeRename) beforeRename();
  return MoveIntoPlace(temporary, path);
}

FileResult<> WindowsFileSystem::ReplaceFileContents(const std::string& path,
                                                    std::string_view content,
                                                    const std::function<void()>& beforeRename) {
  const DWORD attributes = Attributes(path);
  if (attributes == INVALID_FILE_ATTRIBUTES) return Failure("replace", path);
  if (attributes & FILE_ATTRIBUTE_DIRECTORY)
    return FileError{"replace", path, "not a regular file"};
  return WriteThroughTemporary(path, content, beforeRename);
}

FileResult<> WindowsFileSystem::SaveFile(const std::string& path, std::string_view content) {
  const DWORD attributes = Attributes(path);
  if (attributes != INVALID_FILE_ATTRIBUTES) {
    if (attributes & FILE_ATTRIBUTE_READONLY)
      return FileError{"write", path, "the file is read-only"};
    return ReplaceFileContents(path, content);
  }
  return WriteThroughTemporary(path, content, {});
}

// The protected folders and the user's VirtualStore, from the environment Windows gives every
// program (Wine gives the same, and virtualizes nothing: the store is then simply not there).
static virtualstore::Places HostVirtualStorePlaces() {
  virtualstore::Places places;
  for (const wchar_t* name : {L"ProgramFiles", L"ProgramFiles(x86)", L"SystemRoot"})
    if (std::string folder = windows::EnvironmentVariable(name); !folder.empty())
      places.protectedFolders.push_back(std::move(folder));
  if (const std::string local = windows::EnvironmentVariable(L"LOCALAPPDATA"); !local.empty())
    places.store = JoinPath(local, "VirtualStore");
  return places;
}

FileSystem& HostFileSystem() {
  static WindowsFileSystem disk;
  // What the game reads and writes through Windows' redirection, as the game sees it.
  static virtualstore::VirtualStoreFileSystem asTheGameSeesIt(disk, HostVirtualStorePlaces());
  return asTheGameSeesIt;
}

FileResult<std::chrono::sys_seconds> WindowsFileSystem::LastWriteTime(const std::string& path) {
  const auto wide = SystemPath(path);
  if (!wide) return FileError{"inspect", path, "the path cannot be given to Windows"};
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (!::GetFileAttributesExW(wide->c_str(), GetFileExInfoStandard, &data))
    return Failure("inspect", path);
  // Hundreds of nanoseconds since 1601, the start of the Gregorian cycle Windows counts from.
  const std::uint64_t ticks =
      (static_cast<std::uint64_t>(data.ftLastWriteTime.dwHighDateTime) << 32) |
      data.ftLastWriteTime.dwLowDateTime;
  constexpr std::int64_t kSecondsFrom1601To1970 = 11644473600;
  return std::chrono::sys_seconds(
      std::chrono::seconds(static_cast<std::int64_t>(ticks / 10000000) - kSecondsFrom1601To1970));
}

}  // namespace quillary::files
