/*
 * Keeps a whole file system in one sorted map from normal path to node. Paths from callers go
 * through Normal before they reach the map, so different spellings of the separators meet at one
 * node; letter case still counts, except in FindIgnoringCase. The Add methods build the tree
 * without checks, while the FileSystem operations check first and answer with a FileError. Node
 * numbers come from one rising counter and serve as the ids of directory listings.
 */
#include "testing/MemoryFileSystem.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "text/CaseFold.h"

namespace quillary::files {

// The root takes number 1 and must be there from the start: AddDirectory's recursion ends at it,
// and CannotCreate looks it up as the parent of "/a".
MemoryFileSystem::MemoryFileSystem() { nodes_["/"] = {true, false, {}, nextId_++}; }

std::string MemoryFileSystem::Normal(const std::string& path) {
  std::string out;
  for (const char c : path) {
    const char d = c == '\\' ? '/' : c;
    if (d == '/' && !out.empty() && out.back() == '/') continue;
    out += d;
  }
  // The leading slash goes in before the trailing one is cut, so "" becomes "/" and stays so,
  // while "a\b/" grows to "/a/b/" and ends as "/a/b". Components "." and ".." are kept as ordinary
  // names.
  if (out.empty() || out.front() != '/') out.insert(out.begin(), '/');
  if (out.size() > 1 && out.back() == '/') out.pop_back();
  return out;
}

std::string MemoryFileSystem::Parent(const std::string& normal) {
  const auto slash = normal.rfind('/');
  // Needs a path from Normal, which has a slash at the front. "/a/b" gives "/a"; "/a" has its only
  // slash at 0 and gives "/", and the root is its own parent.
  return slash == 0 ? "/" : normal.substr(0, slash);
}

const MemoryFileSystem::Node* MemoryFileSystem::Find(const std::string& path) const {
  const auto found = nodes_.find(Normal(path));
  return found == nodes_.end() ? nullptr : &found->second;
}

void MemoryFileSystem::AddDirectory(const std::string& path) {
  const std::string normal = Normal(path);
  // Parents are made first, so a node never stands below a path that is missing.
  if (normal != "/") AddDirectory(Parent(normal));
  auto& node = nodes_[normal];
  // A node that operator[] has just made is not yet a directory and is filled in here. A directory
  // already there keeps its number and read-only flag; a file at this path turns into a directory
  // and loses its content.
  if (!node.directory) node = {true, false, {}, nextId_++};
}

void MemoryFileSystem::AddFile(const std::string& path, std::string content) {
  const std::string normal = Normal(path);
  AddDirectory(Parent(normal));
  // Replacing a file this way gives it a new number and clears its read-only flag, whereas
  // ReplaceFileContents keeps both.
  nodes_[normal] = {false, false, std::move(content), nextId_++};
}

void MemoryFileSystem::SetReadOnly(const std::string& path, bool readOnly) {
  const auto found = nodes_.find(Normal(path));
  if (found != nodes_.end()) found->second.readOnly = readOnly;
}

void MemoryFileSystem::RemoveFile(const std::string& path) {
  const auto found = nodes_.find(Normal(path));
  if (found != nodes_.end() && !found->second.directory) nodes_.erase(found);
}

std::optional<std::string> MemoryFileSystem::Content(const std::string& path) const {
  const Node* node = Find(path);
  if (!node || node->directory) return std::nullopt;
  return node->content;
}

namespace {

// A file's content, read from the start.
class MemoryFileReader final : public FileReader {
 public:
  // The reader holds its own copy of the content, so replacing or removing the file while it is
  // open does not change what it reads.
  explicit MemoryFileReader(std::string content) : content_(std::move(content)) {}
  std::uint64_t Size() const override { return content_.size(); }
  FileResult<std::size_t> Read(std::span<unsigned char> buffer) override {
    // `at_` never passes the size, so the subtraction cannot wrap. With 10 bytes and a buffer of
    // 4, successive reads give 4, 4, 2 and then 0, which marks the end.
    const std::size_t n = std::min(buffer.size(), content_.size() - at_);
    std::memcpy(buffer.data(), content_.data() + at_, n);
    at_ += n;
    return n;
  }

 private:
  std::string content_;
  std::size_t at_ = 0;
};

constexpr const char* kNoSuchFile = "No such file or directory";

}  // namespace

std::optional<FileError> MemoryFileSystem::CannotCreate(const std::string& operation,
                                                        const std::string& normal) const {
  // Only the direct parent is looked at. A read-only directory further up does not stop the
  // creation.
  const Node* directory = Find(Parent(normal));
  if (!directory) return FileError{operation, normal, kNoSuchFile};
  if (!directory->directory) return FileError{operation, normal, "Not a directory"};
  if (directory->readOnly) return FileError{operation, normal, "Permission denied"};
  return std::nullopt;
}

FileResult<DirectoryListing> MemoryFileSystem::ListDirectory(const std::string& path) {
  const std::string normal = Normal(path);
  const Node* directory = Find(normal);
  if (!directory) return FileError{"list", path, kNoSuchFile};
  if (!directory->directory) return FileError{"list", path, "Not a directory"};
  DirectoryListing listing;
  listing.id = {0, directory->id};
  const std::string prefix = normal == "/" ? "/" : normal + "/";
  // The children of a directory lie together in the map after its prefix, so the walk can stop at
  // the first key without it. For "/a" the prefix is "/a/", which keeps "/ab" out. Entries come in
  // byte order, upper-case names before lower-case ones.
  for (auto it = nodes_.upper_bound(prefix); it != nodes_.end(); ++it) {
    if (it->first.compare(0, prefix.size(), prefix) != 0) break;
    const std::string name = it->first.substr(prefix.size());
    if (name.empty() || name.find('/') != std::string::npos) continue;  // deeper
    listing.entries.push_back({name, it->second.directory});
  }
  return listing;
}

bool MemoryFileSystem::PathExists(const std::string& path) { return Find(path) != nullptr; }

FileResult<std::unique_ptr<FileReader>> MemoryFileSystem::OpenRegularFile(const std::string& path) {
  const Node* node = Find(path);
  if (!node) return FileError{"open", path, kNoSuchFile};
  if (node->directory) return FileError{"open", path, "not a regular file"};
  return std::unique_ptr<FileReader>(std::make_unique<MemoryFileReader>(node->content));
}

FileResult<std::string> MemoryFileSystem::FindIgnoringCase(const std::string& path) {
  // An exact match is handed back as the caller spelt it, not in normal form. Otherwise only the
  // last component is compared without case; the directories above it must match exactly. Of
  // several candidates the first in byte order wins.
  if (PathExists(path)) return path;
  const std::string normal = Normal(path);
  const std::string name = normal.substr(normal.rfind('/') + 1);
  const auto listing = ListDirectory(Parent(normal));
  if (!name.empty() && listing) {
    for (const auto& entry : listing->entries) {
      if (EqualsNoCase(entry.name, name)) {
        const std::string parent = Parent(normal);
        return (parent == "/" ? "/" : parent + "/") + entry.name;
      }
    }
  }
  return FileError{"find", path, kNoSuchFile};
}

FileResult<std::string> MemoryFileSystem::ResolvedPath(const std::string& path) {
  if (!Find(path)) return FileError{"resolve", path, kNoSuchFile};
  return Normal(path);  // no links here
}

std::vector<FileResult<>> MemoryFileSystem::CopyFileGroupsReplacing(
    const std::vector<std::vector<FileCopy>>& groups) {
  // Groups run in turn, with one result for each in the same order. A failed group changes nothing
  // itself, but the groups before it stay done and later ones still run, seeing what those have
  // written.
  std::vector<FileResult<>> results;
  for (const auto& group : groups) {
    // Every copy is checked before any target changes, as the disk writes them all first.
    std::vector<std::pair<std::string, std::string>> staged;  // destination, content
    std::optional<FileError> failure;
    for (const auto& copy : group) {
      const Node* from = Find(copy.source);
      if (!from)
        failure = FileError{"copy", copy.source, kNoSuchFile};
      else if (from->directory)
        failure = FileError{"copy", copy.source, "not a regular file"};
      if (failure) break;
      // A target that exists in another case is replaced under its existing name: copying to
      // "/d/A.txt" when "/d/a.txt" is there writes "/d/a.txt", with no second file beside it.
      const std::string destination = Normal(FindIgnoringCase(copy.target).value_or(copy.target));
      if (failure = CannotCreate("write", destination); failure) break;
      if (const Node* to = Find(destination); to && to->directory)
        failure = FileError{"replace", destination, "not a regular file"};
      else if (to && to->readOnly)
        failure = FileError{"replace", destination, "the file is read-only"};
      if (failure) break;
      // The content is copied at this point, so within a group each source is read as it was
      // before the group began. Copying a to b and b to c leaves the old b in c.
      staged.emplace_back(destination, from->content);
    }
    if (!failure) {
      for (auto& [destination, content] : staged) {
        const Node* to = Find(destination);
        // A replaced file keeps its number and a new one takes the next. If a group names the same
        // new target twice, the second copy finds the first one's node and keeps its number.
        nodes_[destination] = {false, false, std::move(content), to ? to->id : nextId_++};
      }
    }
    results.push_back(failure ? FileResult<>(*failure) : FileResult<>());
  }
  return results;
}

FileResult<> MemoryFileSystem::ReplaceFileContents(const std::string& path,
                                                   std::string_view content,
                                                   const std::function<void()>& beforeRename) {
  const auto found = nodes_.find(Normal(path));
  if (found == nodes_.end()) return FileError{"replace", path, kNoSuchFile};
  if (found->second.directory) return FileError{"replace", path, "not a regular file"};
  if (found->second.readOnly) return FileError{"replace", path, "the file is read-only"};
  // The file exists, but its directory must still accept a new entry, so a read-only directory
  // refuses the replacement too.
  if (auto failure = CannotCreate("replace", found->first)) return *failure;
  // The callback runs after every check has passed and before the content changes, so it still
  // sees the old content and is not called for a replacement that is refused.
  if (beforeRename) beforeRename();
  found->second.content = std::string(content);
  return {};
}

FileResult<> MemoryFileSystem::SaveFile(const std::string& path, std::string_view content) {
  const std::string normal = Normal(path);
  // Checked here so that the error names the operation "write"; ReplaceFileContents would report
  // the same refusal as "replace".
  if (const Node* node = Find(normal); node && !node->directory && node->readOnly)
    return FileError{"write", path, "the file is read-only"};
  // A directory at this path also goes this way, and is refused as not being a regular file.
  if (nodes_.count(normal)) return ReplaceFileContents(path, content);
  if (auto failure = CannotCreate("write", normal)) return *failure;
  AddFile(path, std::string(content));
  return {};
}

void MemoryFileSystem::SetLastWriteTime(const std::string& path, std::chrono::sys_seconds time) {
  // Times stay apart from the nodes, and writing content does not touch them: a file keeps the
  // time it was given until the next call here. A path that does not exist is ignored.
  if (Find(path)) written_[Normal(path)] = time;
}

FileResult<std::chrono::sys_seconds> MemoryFileSystem::LastWriteTime(const std::string& path) {
  const std::string normal = Normal(path);
  if (!nodes_.count(normal)) return FileError{"inspect", normal, kNoSuchFile};
  const auto found = written_.find(normal);
  if (found == written_.end()) return FileError{"inspect", normal, "no time was given"};
  return found->second;
}

}  // namespace quillary::files
