/*
 * Lays a per-user store over protected folders and machine registry keys, so that what was
 * redirected to the store is seen in place of the original. TwinPath and TwinKeyPath compute where
 * the twin of a path would be; ExistingTwin also asks the disk whether it is there. File reads and
 * key queries prefer the twin and use the original when there is none, and listings merge both.
 * ListDirectory records in folderHasTwin_, under mutex_, whether a protected folder has a twin,
 * and the open methods use that to skip the twin lookup.
 */
#include "platform/virtualstore/VirtualStore.h"

#include <set>

#include "text/CaseFold.h"

namespace quillary::virtualstore {
namespace {

constexpr std::string_view kSoftware = "Software\\";
constexpr std::string_view kTwinKeys =
    "Software\\Classes\\VirtualStore\\MACHINE\\SOFTWARE\\WOW6432Node\\";

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// Whether `path` is `folder` or lies below it, without regard to case, as Windows compares.
bool LiesIn(std::string_view path, std::string_view folder) {
  while (!folder.empty() && IsSeparator(folder.back())) folder.remove_suffix(1);
  if (folder.empty() || path.size() < folder.size()) return false;
  if (!EqualsNoCase(path.substr(0, folder.size()), folder)) return false;
  // The next character must be a separator: C:\Program Files (x86) begins with C:\Program Files
  // but does not lie in it.
  return path.size() == folder.size() || IsSeparator(path[folder.size()]);
}

std::string Parent(const std::string& path) {
  const auto slash = path.find_last_of("\\/");
  return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

std::string LastComponent(const std::string& path) {
  const auto slash = path.find_last_of("\\/");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// A key read from its twin first, written to the twin when there is one.
class OverlaidKey final : public RegistryKey {
 public:
  OverlaidKey(std::unique_ptr<RegistryKey> twin, std::unique_ptr<RegistryKey> real)
      : twin_(std::move(twin)), real_(std::move(real)) {}
  std::string QueryValue(std::string_view name) override {
    // Asks HasValue rather than testing for an empty result, so an empty value in the twin still
    // hides the real one.
    if (twin_ && twin_->HasValue(name)) return twin_->QueryValue(name);
    return real_ ? real_->QueryValue(name) : std::string();
  }
  bool HasValue(std::string_view name) override {
    return (twin_ && twin_->HasValue(name)) || (real_ && real_->HasValue(name));
  }
  RegistryWrite SetStringValue(std::string_view name, std::string_view text) override {
    // The Hatchery reads the twin first, so a twin that exists is where its value must be.
    return (twin_ ? twin_ : real_)->SetStringValue(name, text);
  }

 private:
  std::unique_ptr<RegistryKey> twin_, real_;
};

}  // namespace

std::optional<std::string> TwinPath(const Places& places, std::string_view path) {
  if (places.store.empty() || path.size() < 3 || path[1] != ':' || !IsSeparator(path[2]))
    return std::nullopt;  // only a drive's paths are redirected
  // The drive's two characters give way to the store: with the store C:\S, C:\Games\a.txt becomes
  // C:\S\Games\a.txt if C:\Games is protected. substr(2) keeps the separator.
  for (const auto& folder : places.protectedFolders)
    if (LiesIn(path, folder)) return places.store + std::string(path.substr(2));
  return std::nullopt;
}

std::optional<std::string> TwinKeyPath(std::string_view machinePath) {
  if (machinePath.size() <= kSoftware.size() ||
      !EqualsNoCase(machinePath.substr(0, kSoftware.size()), kSoftware))
    return std::nullopt;
  return std::string(kTwinKeys) + std::string(machinePath.substr(kSoftware.size()));
}

// Nothing comes back alike for an unprotected path, a missing twin and a failed lookup; callers
// then use the original.
std::optional<std::string> VirtualStoreFileSystem::ExistingTwin(const std::string& path) {
  const auto twin = TwinPath(places_, path);
  if (!twin) return std::nullopt;
  // Under whatever case of its name the game wrote it.
  auto found = disk_.FindIgnoringCase(*twin);
  if (!found) return std::nullopt;
  return std::move(*found);
}

std::optional<bool> VirtualStoreFileSystem::TwinFolderKnown(const std::string& path) {
  const std::lock_guard lock(mutex_);
  const auto found = folderHasTwin_.find(Folded(path));
  if (found == folderHasTwin_.end()) return std::nullopt;
  return found->second;
}

files::FileResult<files::DirectoryListing> VirtualStoreFileSystem::ListDirectory(
    const std::string& path) {
  auto listing = disk_.ListDirectory(path);
  const auto twin = ExistingTwin(path);
  // A false is stored too; it is what lets OpenRegularFile go straight to the original.
  // Unprotected folders are left out, as HasNoTwin settles them without the map.
  if (TwinPath(places_, path)) {
    const std::lock_guard lock(mutex_);
    folderHasTwin_[Folded(path)] = twin.has_value();
  }
  if (!twin) return listing;
  auto twinListing = disk_.ListDirectory(*twin);
  if (!twinListing) return listing;
  if (!listing) return twinListing;
  // The real folder's entries in its order, then those only the twin has.
  std::set<std::string> names;
  // Folded names decide what is new: real a.txt and B.txt with twin b.TXT and c.txt give a.txt,
  // B.txt, c.txt.
  for (const auto& entry : listing->entries) names.insert(Folded(entry.name));
  for (auto& entry : twinListing->entries)
    if (names.insert(Folded(entry.name)).second) listing->entries.push_back(std::move(entry));
  return listing;
}

bool VirtualStoreFileSystem::PathExists(const std::string& path) {
  return ExistingTwin(path) || disk_.PathExists(path);
}

bool VirtualStoreFileSystem::HasNoTwin(const std::string& folder) {
  // A folder not listed so far compares unequal to false, so it counts as possibly having a twin
  // and gets the full lookup. A remembered answer stands until the folder is listed again.
  return !TwinPath(places_, folder) || TwinFolderKnown(folder) == false;
}

files::FileResult<std::unique_ptr<files::FileReader>> VirtualStoreFileSystem::OpenRegularFile(
    const std::string& path) {
  if (HasNoTwin(Parent(path))) return disk_.OpenRegularFile(path);
  if (const auto twin = ExistingTwin(path))
    if (auto file = disk_.OpenRegularFile(*twin)) return file;
  return disk_.OpenRegularFile(path);
}

void VirtualStoreFileSystem::OpenRegularFiles(std::span<const std::string> paths,
                                              const OpenedFileUse& use, std::stop_token stop) {
  std::vector<std::size_t> plain,
      twinned;  // the indexes of folders known to have no twin, and the rest
  for (std::size_t i = 0; i < paths.size(); ++i)
    (HasNoTwin(Parent(paths[i])) ? plain : twinned).push_back(i);
  if (twinned.empty()) return disk_.OpenRegularFiles(paths, use, stop);
  std::vector<std::string> plainPaths;
  for (const std::size_t i : plain) plainPaths.push_back(paths[i]);
  disk_.OpenRegularFiles(
      plainPaths,
      [&](std::size_t j, files::FileResult<std::unique_ptr<files::FileReader>> file) {
        // `j` counts within plainPaths, and plain[j] turns it back into the caller's index: if
        // path 1 of 0 to 3 is twinned, plain is 0, 2, 3 and j = 1 reports as 2.
        use(plain[j], std::move(file));
      },
      stop);
  for (const std::size_t i : twinned) {
    if (stop.stop_requested()) return;
    use(i, OpenRegularFile(paths[i]));
  }
}

files::FileResult<std::chrono::sys_seconds> VirtualStoreFileSystem::LastWriteTime(
    const std::string& path) {
  if (const auto twin = ExistingTwin(path)) return disk_.LastWriteTime(*twin);
  return disk_.LastWriteTime(path);
}

files::FileResult<std::string> VirtualStoreFileSystem::FindIgnoringCase(const std::string& path) {
  if (auto twin = ExistingTwin(path)) return std::move(*twin);
  return disk_.FindIgnoringCase(path);
}

std::vector<files::FileResult<>> VirtualStoreFileSystem::CopyFileGroupsReplacing(
    const std::vector<std::vector<files::FileCopy>>& groups) {
  std::vector<files::FileResult<>> results;
  for (const auto& group : groups) {
    // The whole group into the twins' folders when every target has one that exists.
    std::vector<files::FileCopy> twins;
    for (const auto& copy : group) {
      const auto folder = ExistingTwin(Parent(copy.target));
      // One target folder without a twin leaves `twins` shorter than the group, which sends the
      // whole group to the original folders; a group is not split.
      if (!folder) break;
      twins.push_back({copy.source, files::JoinPath(*folder, LastComponent(copy.target))});
    }
    const bool intoTwins = !group.empty() && twins.size() == group.size();
    // Groups go in one by one, so front() is this group's result and `results` keeps the order of
    // `groups`.
    auto result = std::move(disk_.CopyFileGroupsReplacing({intoTwins ? twins : group}).front());
    if (!result && !intoTwins && !twins.empty() && twins.size() == group.size())
      result = std::move(disk_.CopyFileGroupsReplacing({twins}).front());
    results.push_back(std::move(result));
  }
  return results;
}

std::unique_ptr<RegistryKey> VirtualStoreRegistry::OpenKey(RegistryRoot root,
                                                           std::string_view path) {
  auto real = registry_->OpenKey(root, path);
  const auto twinPath = root == RegistryRoot::kLocalMachine ? TwinKeyPath(path) : std::nullopt;
  auto twin = twinPath ? registry_->OpenKey(RegistryRoot::kCurrentUser, *twinPath) : nullptr;
  // Without a twin the plain key is returned, null if it is missing too. With one, `real` may be
  // null, which OverlaidKey allows for when reading.
  if (!twin) return real;
  return std::make_unique<OverlaidKey>(std::move(twin), std::move(real));
}

std::vector<std::string> VirtualStoreRegistry::KeysBelow(RegistryRoot root, std::string_view path) {
  auto keys = registry_->KeysBelow(root, path);
  const auto twinPath = root == RegistryRoot::kLocalMachine ? TwinKeyPath(path) : std::nullopt;
  if (!twinPath) return keys;
  std::set<std::string> known;
  for (const auto& key : keys) known.insert(Folded(key));
  // The twin's keys under the names of the keys they stand for.
  for (const auto& key : registry_->KeysBelow(RegistryRoot::kCurrentUser, *twinPath)) {
    // Swaps the twin's prefix for the path asked for: with Software\Foo, a twin key ending in
    // WOW6432Node\Foo\Bar becomes Software\Foo\Bar. This relies on KeysBelow giving full paths
    // that begin with twinPath.
    std::string machineKey = std::string(path) + key.substr(twinPath->size());
    if (known.insert(Folded(machineKey)).second) keys.push_back(std::move(machineKey));
  }
  return keys;
}

}  // namespace quillary::virtualstore
