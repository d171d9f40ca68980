/*
 * Opens, reads and sets machine registry values of a Wine prefix and maps Windows paths to host
 * paths. OpenKey loads and parses system.reg anew and hands out a Key holding a copy of the entry
 * it found, so reads come from that copy. A write first asks ServerRunning: without a server,
 * WriteFile reloads the file, edits one value and replaces it through ReplaceFile; with one,
 * WriteThroughServer spawns Wine's reg tool through Run. HostPath works on the directory tree
 * alone and shares just prefix_ with the rest.
 */
#include "platform/registry/WinePrefixRegistry.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

#include "platform/registry/WineRegistryFile.h"
#include "text/CaseFold.h"

extern char** environ;

namespace quillary {
namespace {

namespace fs = std::filesystem;

std::optional<std::string> ReadWhole(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream content;
  content << in.rdbuf();
  if (in.bad()) return std::nullopt;
  return std::move(content).str();
}

std::optional<wine::RegistryFile> LoadSystemReg(const fs::path& prefix) {
  auto text = ReadWhole(prefix / "system.reg");
  if (!text) return std::nullopt;
  return wine::RegistryFile::Parse(std::move(*text));
}

// Writes `content` over `path` without ever leaving it torn: a temporary file beside it with
// the same permissions, flushed, then renamed over it.
bool ReplaceFile(const fs::path& path, const std::string& content) {
  struct stat original {};
  if (::stat(path.c_str(), &original) != 0) return false;
  // rename() replaces a file atomically only within one file system, hence the same directory.
  // mkstemp writes the chosen name over the X's in place, so `temporary` holds the real name from
  // then on.
  std::string temporary =
      (path.parent_path() / ("." + path.filename().string() + ".XXXXXX")).string();
  const int fd = ::mkstemp(temporary.data());
  if (fd < 0) return false;
  bool ok = ::fchmod(fd, original.st_mode & 07777) == 0;
  // Keeping another user's ownership needs root; without it the file stays ours, which is
  // whose it was in the usual case of a player editing their own prefix.
  (void)!::fchown(fd, original.st_uid, original.st_gid);
  // write() may take fewer bytes than offered, so the loop goes on from `done`. An interrupted
  // call is retried; a return of 0 counts as failure, since retrying it could loop forever.
  for (std::size_t done = 0; ok && done < content.size();) {
    const ssize_t n = ::write(fd, content.data() + done, content.size() - done);
    if (n < 0 && errno == EINTR) continue;
    ok = n > 0;
    if (ok) done += static_cast<std::size_t>(n);
  }
  // The data must reach the disk before the rename; otherwise a crash could leave the new name on
  // an empty or partial file.
  ok = ok && ::fsync(fd) == 0;
  // close() stands first so that it also runs after a failure; with `ok &&` in front the
  // descriptor would leak.
  ok = (::close(fd) == 0) && ok;
  if (!ok || ::rename(temporary.c_str(), path.c_str()) != 0) {
    ::unlink(temporary.c_str());
    return false;
  }
  // Make the rename itself durable.
  const int dir = ::open(path.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  return true;
}

// The entry of `directory` named `name`: exactly, else without regard to case.
std::optional<std::string> FindComponent(const fs::path& directory, const std::string& name) {
  std::error_code error;
  if (fs::exists(directory / name, error)) return name;
  for (fs::directory_iterator it(directory, error), end; !error && it != end; it.increment(error)) {
    const std::string candidate = it->path().filename().string();
    if (EqualsNoCase(candidate, name)) return candidate;
  }
  return std::nullopt;
}

// Runs `argv` without a shell, with WINEPREFIX set and no standard input, and waits for it up to
// `timeoutSeconds`. True when it exited with status 0.
bool Run(const std::vector<std::string>& argv, const fs::path& prefix, int timeoutSeconds) {
  std::vector<std::string> environment;
  for (char** e = environ; *e; ++e)
    if (std::string_view(*e).rfind("WINEPREFIX=", 0) != 0) environment.emplace_back(*e);
  environment.push_back("WINEPREFIX=" + prefix.string());
  environment.push_back("WINEDEBUG=-all");
  // These hold pointers into `argv` and `environment`, which must not grow or go away until the
  // spawn returns; that is why `environment` is complete before the first pointer is taken.
  std::vector<char*> args, envp;
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  for (const auto& e : environment) envp.push_back(const_cast<char*>(e.c_str()));
  envp.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  const int spawned = ::posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return false;

  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
  int status = 0;
  for (;;) {
    const pid_t done = ::waitpid(pid, &status, WNOHANG);
    if (done == pid) break;
    if (done < 0 && errno != EINTR) return false;
    // Checked after waitpid, so a child that has just finished still counts even past the
    // deadline. After the kill, the blocking waitpid reaps the child, which would otherwise stay a
    // zombie.
    if (std::chrono::steady_clock::now() > deadline) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, &status, 0);
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

// A snapshot of one key taken when it was opened: later writes, its own included, don't show in
// QueryValue. It keeps a reference to the registry, which must outlive it.
class WinePrefixRegistry::Key final : public RegistryKey {
 public:
  Key(WinePrefixRegistry& registry, std::string path, wine::RegistryKeyEntry entry, bool win64)
      : registry_(registry), path_(std::move(path)), entry_(std::move(entry)), win64_(win64) {}

  std::string QueryValue(std::string_view name) override {
    const wine::RegistryValue* found = nullptr;
    // No break: of duplicates the last one wins, the same one WithStringValue replaces.
    for (const auto& v : entry_.values)
      if (EqualsNoCase(v.name, name)) found = &v;
    // A value larger than the buffer reads as empty, just like a missing one. dataSize counts the
    // terminator, so text of n characters needs n + 1 bytes.
    if (!found || found->dataSize > kRegistryValueBufferSize) return {};
    return found->text;
  }

  bool SetStringValue(std::string_view name, std::string_view text) override {
    // Asked at each write, since a server may have started or ended after the key was opened.
    if (registry_.ServerRunning()) return registry_.WriteThroughServer(path_, win64_, name, text);
    return registry_.WriteFile(path_, name, text);
  }

 private:
  WinePrefixRegistry& registry_;
  std::string path_;  // as the caller named it; the file may hold it under Wow6432Node
  wine::RegistryKeyEntry entry_;
  bool win64_;
};

WinePrefixRegistry::WinePrefixRegistry(fs::path prefix)
    : WinePrefixRegistry(std::move(prefix), Options{}) {}

WinePrefixRegistry::WinePrefixRegistry(fs::path prefix, Options options)
    : prefix_(std::move(prefix)), options_(std::move(options)) {}

// An empty WINEPREFIX counts as unset. Without HOME the result is the relative path .wine.
fs::path WinePrefixRegistry::PrefixFromEnvironment() {
  if (const char* prefix = std::getenv("WINEPREFIX"); prefix && *prefix) return prefix;
  const char* home = std::getenv("HOME");
  return fs::path(home ? home : "") / ".wine";
}

std::unique_ptr<RegistryKey> WinePrefixRegistry::OpenKey(std::string_view path) {
  const auto file = LoadSystemReg(prefix_);
  if (!file) return nullptr;
  const auto* entry = file->FindKeyFor32BitProgram(path);
  if (!entry) return nullptr;
  // `entry` points into `file`, which ends with this function, so the Key gets a copy.
  return std::make_unique<Key>(*this, std::string(path), *entry,
                               file->architecture() == wine::Architecture::kWin64);
}

// For C:\Games\a.txt the drive gives the real directory of c:, then Games and a.txt are looked up
// one level at a time. C:Games, without a separator, also starts at the drive's root.
std::string WinePrefixRegistry::HostPath(std::string_view windowsPath) {
  if (windowsPath.size() < 2 || windowsPath[1] != ':') return {};
  const char letter = static_cast<char>(FoldCase(static_cast<unsigned char>(windowsPath[0])));
  if (letter < 'a' || letter > 'z') return {};

  std::error_code error;
  fs::path drive = prefix_ / "dosdevices" / (std::string(1, letter) + ":");
  if (!fs::is_directory(drive, error)) {
    // A prefix without dosdevices/ still has its C: drive.
    if (letter != 'c' || !fs::is_directory(prefix_ / "drive_c", error)) return {};
    drive = prefix_ / "drive_c";
  }
  // Resolves the drive's symbolic link, so that a following .. climbs from the real directory
  // rather than from dosdevices.
  fs::path host = fs::canonical(drive, error);
  if (error) return {};

  std::string_view rest = windowsPath.substr(2);
  const bool trailing = !rest.empty() && (rest.back() == '\\' || rest.back() == '/');
  bool found = true;  // once a component is missing, the rest is taken as it stands
  while (!rest.empty()) {
    const auto separator = rest.find_first_of("\\/");
    const std::string component(rest.substr(0, separator));
    rest = separator == std::string_view::npos ? std::string_view() : rest.substr(separator + 1);
    if (component.empty() || component == ".") continue;
    if (component == "..") {
      host = host.parent_path();
      continue;
    }
    if (found) {
      const auto actual = FindComponent(host, component);
      found = actual.has_value();
      host /= actual.value_or(component);
    } else {
      host /= component;
    }
  }
  std::string result = host.string();
  if (trailing && result.back() != '/') result += '/';
  return result;
}

bool WinePrefixRegistry::ServerRunning() const {
  struct stat st {};
  if (::stat(prefix_.c_str(), &st) != 0) return false;
  char name[64];
  // The directory is named by the prefix's device and inode in hex: device 0x802 and inode 0x1a2b
  // give server-802-1a2b. A prefix reached through another path or link therefore finds the same
  // server.
  std::snprintf(name, sizeof name, "server-%llx-%llx", static_cast<unsigned long long>(st.st_dev),
                static_cast<unsigned long long>(st.st_ino));
  const fs::path lock =
      options_.serverRoot / (".wine-" + std::to_string(::getuid())) / name / "lock";
  const int fd = ::open(lock.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct flock query {};
  // A write lock conflicts with read and write locks alike, so asking for one detects either.
  // F_GETLK takes no lock; it overwrites `query` with a conflicting lock or sets l_type to
  // F_UNLCK.
  query.l_type = F_WRLCK;
  query.l_whence = SEEK_SET;
  query.l_start = 0;
  query.l_len = 1;
  const bool locked = ::fcntl(fd, F_GETLK, &query) == 0 && query.l_type != F_UNLCK;
  ::close(fd);
  return locked;
}

bool WinePrefixRegistry::WriteFile(std::string_view keyPath, std::string_view name,
                                   std::string_view text) {
  // Read afresh: the file may have changed since the key was opened.
  const auto file = LoadSystemReg(prefix_);
  if (!file) return false;
  // The entry's line numbers are good only for the text they were parsed from, so the key is
  // looked up again in the fresh file. A key that is gone by now is not created.
  const auto* entry = file->FindKeyFor32BitProgram(keyPath);
  if (!entry) return false;
  const std::string edited = file->WithStringValue(*entry, name, text, std::time(nullptr));
  return ReplaceFile(prefix_ / "system.reg", edited);
}

bool WinePrefixRegistry::WriteThroughServer(std::string_view keyPath, bool win64,
                                            std::string_view name, std::string_view text) {
  // Each argument reaches the tool as it stands, with no shell to quote for. /f overwrites without
  // asking, which matters because Run gives the tool no input to answer from.
  std::vector<std::string> argv = {options_.wineCommand,
                                   "reg",
                                   "add",
                                   "HKLM\\" + std::string(keyPath),
                                   "/v",
                                   std::string(name),
                                   "/t",
                                   "REG_SZ",
                                   "/d",
                                   std::string(text),
                                   "/f"};
  // The game is a 32-bit program: in a 64-bit prefix it reads the 32-bit view.
  if (win64) argv.push_back("/reg:32");
  return Run(argv, prefix_, options_.regTimeoutSeconds);
}

std::unique_ptr<Registry> OpenGameRegistry() {
  return std::make_unique<WinePrefixRegistry>(WinePrefixRegistry::PrefixFromEnvironment());
}

}  // namespace quillary
