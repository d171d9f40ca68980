#include "testing/MemoryFileSystem.h"

#include <cstring>
#include <new>

#include "text/CaseFold.h"

namespace quillary::files {

MemoryFileSystem::MemoryFileSystem() { nodes_["/"] = {true, false, {}, nextId_++}; }

std::string MemoryFileSystem::Normal(const std::string& path) {
  std::string out;
  for (const char c : path) {
    const char d = c == '\\' ? '/' : c;
    if (d == '/' && !out.empty() && out.back() == '/') continue;
    out += d;
  }
  if (out.empty() || out.front() != '/') out.insert(out.begin(), '/');
  if (out.size() > 1 && out.back() == '/') out.pop_back();
  return out;
}

std::string MemoryFileSystem::Parent(const std::string& normal) {
  const auto slash = normal.rfind('/');
  return slash == 0 ? "/" : normal.substr(0, slash);
}

const MemoryFileSystem::Node* MemoryFileSystem::Find(const std::string& path) const {
  const auto found = nodes_.find(Normal(path));
  return found == nodes_.end() ? nullptr : &found->second;
}

void MemoryFileSystem::AddDirectory(const std::string& path) {
  const std::string normal = Normal(path);
  if (normal != "/") AddDirectory(Parent(normal));
  auto& node = nodes_[normal];
  if (!node.directory) node = {true, false, {}, nextId_++};
}

void MemoryFileSystem::AddFile(const std::string& path, std::string content) {
  const std::string normal = Normal(path);
  AddDirectory(Parent(normal));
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

std::optional<DirectoryListing> MemoryFileSystem::ListDirectory(const std::string& path) {
  const std::string normal = Normal(path);
  const Node* directory = Find(normal);
  if (!directory || !directory->directory) return std::nullopt;
  DirectoryListing listing;
  listing.id = {0, directory->id};
  const std::string prefix = normal == "/" ? "/" : normal + "/";
  for (auto it = nodes_.upper_bound(prefix); it != nodes_.end(); ++it) {
    if (it->first.compare(0, prefix.size(), prefix) != 0) break;
    const std::string name = it->first.substr(prefix.size());
    if (name.empty() || name.find('/') != std::string::npos) continue;  // deeper
    listing.entries.push_back({name, it->second.directory});
  }
  return listing;
}

bool MemoryFileSystem::PathExists(const std::string& path) { return Find(path) != nullptr; }

std::optional<FileBytes> MemoryFileSystem::ReadRegularFile(const std::string& path,
                                                           std::size_t maxSize) {
  const Node* node = Find(path);
  if (!node || node->directory || node->content.empty() || node->content.size() > maxSize)
    return std::nullopt;
  FileBytes bytes;
  bytes.data.reset(new (std::nothrow) unsigned char[node->content.size()]);
  if (!bytes.data) return std::nullopt;
  std::memcpy(bytes.data.get(), node->content.data(), node->content.size());
  bytes.size = node->content.size();
  return bytes;
}

std::optional<std::string> MemoryFileSystem::FindIgnoringCase(const std::string& path) {
  if (PathExists(path)) return path;
  const std::string normal = Normal(path);
  const std::string name = normal.substr(normal.rfind('/') + 1);
  const auto listing = ListDirectory(Parent(normal));
  if (name.empty() || !listing) return std::nullopt;
  for (const auto& entry : listing->entries) {
    if (EqualsNoCase(entry.name, name)) {
      const std::string parent = Parent(normal);
      return (parent == "/" ? "/" : parent + "/") + entry.name;
    }
  }
  return std::nullopt;
}

bool MemoryFileSystem::CopyFileReplacing(const std::string& source, const std::string& target) {
  const Node* from = Find(source);
  if (!from || from->directory) return false;
  const std::string destination = Normal(FindIgnoringCase(target).value_or(target));
  const Node* to = Find(destination);
  if (to && (to->directory || to->readOnly)) return false;
  const Node* directory = Find(Parent(destination));
  if (!directory || !directory->directory) return false;
  std::string content = from->content;
  nodes_[destination] = {false, false, std::move(content), to ? to->id : nextId_++};
  return true;
}

bool MemoryFileSystem::ReplaceFileContents(const std::string& path, std::string_view content,
                                           const std::function<void()>& beforeRename) {
  const auto found = nodes_.find(Normal(path));
  if (found == nodes_.end() || found->second.directory || found->second.readOnly) return false;
  if (beforeRename) beforeRename();
  found->second.content = std::string(content);
  return true;
}

bool MemoryFileSystem::SaveFile(const std::string& path, std::string_view content) {
  const std::string normal = Normal(path);
  if (nodes_.count(normal)) return ReplaceFileContents(path, content);
  const Node* parent = Find(Parent(normal));
  if (!parent || !parent->directory) return false;
  AddFile(path, std::string(content));
  return true;
}

}  // namespace quillary::files
