#include "platform/wine/WineServer.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "platform/files/FileSystem.h"

extern char** environ;

namespace quillary::wine {
namespace {

namespace fs = std::filesystem;

// Standard output beyond this is not read: `reg query` of one value prints a few lines.
constexpr std::size_t kMaxOutput = 1u << 20;

class FileDescriptor final {
 public:
  explicit FileDescriptor(int fd = -1) : fd_(fd) {}
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  ~FileDescriptor() { Reset(); }
  int get() const { return fd_; }
  void Reset(int fd = -1) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = fd;
  }

 private:
  int fd_;
};

// Whether someone holds the write lock on byte 0 of `lockFile`, and who.
struct LockProbe {
  ServerState state = ServerState::kStopped;
  pid_t holder = 0;
};

LockProbe ProbeLock(const fs::path& lockFile) {
  FileDescriptor fd(::open(lockFile.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY));
  if (fd.get() < 0)
    return {errno == ENOENT || errno == ENOTDIR ? ServerState::kStopped : ServerState::kUnknown};
  struct flock query {};
  query.l_type = F_WRLCK;
  query.l_whence = SEEK_SET;
  query.l_start = 0;
  query.l_len = 1;
  if (::fcntl(fd.get(), F_GETLK, &query) != 0) return {ServerState::kUnknown};
  if (query.l_type == F_UNLCK) return {};
  return {ServerState::kRunning, query.l_pid};
}

// The state of the server whose directory is `directory`.
ServerState LockState(const fs::path& directory) { return ProbeLock(directory / "lock").state; }

// The name of Debian's per-prefix directory, as the prefix's file "wineserver" keeps it.
std::optional<std::string> DebianDirectoryName(files::FileSystem& files, const fs::path& prefix,
                                               bool& unreadable) {
  const fs::path file = prefix / "wineserver";
  const auto bytes = files.ReadRegularFile(file.string(), 256);
  if (!bytes) {
    unreadable = files.PathExists(file.string());  // there, but not to be read by us
    return std::nullopt;
  }
  std::string name(reinterpret_cast<const char*>(bytes->data.get()), bytes->size);
  while (!name.empty() && (name.back() == '\n' || name.back() == '\0')) name.pop_back();
  if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos) {
    unreadable = true;
    return std::nullopt;
  }
  return name;
}

bool SameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// A process of `uid` that runs a wine server (Wine's own builds name it wineserver,
// wineserver64 or wineserver32) and holds the lock of a directory named `name`: where that
// directory is. The lock file it keeps open tells, not its working directory: the server moves
// to the prefix while it saves the registry, and a `wineserver -w` waiting for the lock, a second
// server that lost the race for it, or a server killed a moment ago sit in the directory too.
// The lock is read through the process's own open file, which reaches into a sandbox as well.
// A server in another mount namespace names a directory that the host does not have;
// `reachable` says whether the host's path is the server's own directory.
std::optional<fs::path> ServerProcessDirectory(const fs::path& processes, unsigned uid,
                                               const std::string& name, bool& reachable) {
  std::error_code error;
  for (fs::directory_iterator it(processes, error), end; !error && it != end; it.increment(error)) {
    const std::string pidText = it->path().filename().string();
    pid_t pid = 0;
    const auto parsed = std::from_chars(pidText.data(), pidText.data() + pidText.size(), pid);
    if (parsed.ec != std::errc() || parsed.ptr != pidText.data() + pidText.size()) continue;
    struct stat process {};
    if (::stat(it->path().c_str(), &process) != 0 || process.st_uid != uid) continue;
    // The kernel's files of a process have no size to read by: read what there is.
    char comm[32] = {};
    FileDescriptor fd(::open((it->path() / "comm").c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0 || ::read(fd.get(), comm, sizeof comm - 1) <= 0) continue;
    if (!std::string_view(comm).starts_with("wineserver")) continue;
    std::error_code fdError;
    for (fs::directory_iterator descriptor(it->path() / "fd", fdError), last;
         !fdError && descriptor != last; descriptor.increment(fdError)) {
      const fs::path& opened = descriptor->path();
      std::error_code linkError;
      const fs::path file = fs::read_symlink(opened, linkError);
      if (linkError || file.filename() != "lock" || file.parent_path().filename() != name) continue;
      const LockProbe lock = ProbeLock(opened);
      if (lock.state != ServerState::kRunning || lock.holder != pid) continue;
      struct stat seen {
      }, host{};
      reachable = ::stat(opened.c_str(), &seen) == 0 && ::stat(file.c_str(), &host) == 0 &&
                  SameFile(seen, host);
      return file.parent_path();
    }
  }
  return std::nullopt;
}

// A place where a server of the prefix may keep its directory, and the TMPDIR under which
// Wine's tools find it there (nothing where the host's tools cannot).
struct Place {
  fs::path directory;
  std::optional<fs::path> temporaryDirectory;
};

}  // namespace

ServerLocations ServerLocations::FromEnvironment() {
  ServerLocations locations;
  if (const char* tmp = std::getenv("TMPDIR"); tmp && *tmp) locations.temporaryDirectory = tmp;
  if (const char* run = std::getenv("XDG_RUNTIME_DIR"); run && *run)
    locations.runtimeDirectory = run;
  return locations;
}

std::optional<unsigned> PrefixOwner(const fs::path& prefix) {
  struct stat st {};
  if (::stat(prefix.c_str(), &st) != 0) return std::nullopt;
  return st.st_uid;
}

std::string FlatpakAppOf(const fs::path& prefix) {
  bool afterVar = false, afterApp = false;
  for (const auto& element : prefix) {
    if (afterApp) return element.string();
    afterApp = afterVar && element == "app";
    afterVar = element == ".var";
  }
  return {};
}

ServerProbe ProbeServer(files::FileSystem& files, const fs::path& prefix,
                        const ServerLocations& locations) {
  struct stat st {};
  if (::stat(prefix.c_str(), &st) != 0) return {};
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "server-%llx-%llx",
                static_cast<unsigned long long>(st.st_dev),
                static_cast<unsigned long long>(st.st_ino));
  const std::string name = buffer;
  const std::string upstream = ".wine-" + std::to_string(st.st_uid);

  // The sandboxes' /tmp, as Flatpak shows them on the host.
  const fs::path flatpaks =
      locations.runtimeDirectory.empty() ? fs::path() : locations.runtimeDirectory / ".flatpak";
  const auto inSandbox = [&flatpaks](const fs::path& directory) {
    if (flatpaks.empty()) return false;
    const auto mismatch =
        std::mismatch(flatpaks.begin(), flatpaks.end(), directory.begin(), directory.end());
    return mismatch.first == flatpaks.end();
  };

  bool reachable = false;
  if (const auto directory =
          ServerProcessDirectory(locations.processes, st.st_uid, name, reachable)) {
    // A sandbox's server: its Wine and its sockets are the sandbox's, whatever the host sees.
    if (!reachable || inSandbox(*directory))
      return {ServerState::kRunning, std::nullopt,
              "the game's Wine runs inside a sandbox (a Flatpak), out of Quillary's reach"};
    return {ServerState::kRunning, directory->parent_path().parent_path(), {}};
  }

  bool unreadable = false;
  const auto debian = DebianDirectoryName(files, prefix, unreadable);
  std::vector<Place> places = {{locations.upstreamRoot / upstream / name, locations.upstreamRoot}};
  if (debian) {
    places.push_back({locations.temporaryDirectory / *debian / name, locations.temporaryDirectory});
    // A server started with another TMPDIR than ours: /tmp is the usual one.
    if (locations.temporaryDirectory != "/tmp")
      places.push_back({fs::path("/tmp") / *debian / name, fs::path("/tmp")});
  }
  std::error_code error;
  if (!flatpaks.empty()) {
    for (fs::directory_iterator it(flatpaks, error), end; !error && it != end;
         it.increment(error)) {
      places.push_back({it->path() / "tmp" / upstream / name, std::nullopt});
      if (debian) places.push_back({it->path() / "tmp" / *debian / name, std::nullopt});
    }
  }

  ServerProbe probe;
  if (unreadable) {
    probe.state = ServerState::kUnknown;
    probe.reason = "the prefix's file naming its server's place cannot be read";
  }
  for (const auto& place : places) {
    const ServerState here = LockState(place.directory);
    if (here == ServerState::kRunning) {
      if (!place.temporaryDirectory)
        return {ServerState::kRunning, std::nullopt,
                "the game's Wine runs inside a sandbox (a Flatpak), out of Quillary's reach"};
      return {ServerState::kRunning, place.temporaryDirectory, {}};
    }
    if (here == ServerState::kUnknown) {
      probe.state = ServerState::kUnknown;
      probe.reason =
          "the lock of a server's place cannot be read (" + place.directory.string() + ")";
    }
  }
  // A sandboxed application's server keeps its place in the sandbox's /tmp: when the host cannot
  // see that, nothing tells whether it runs.
  if (const std::string app = FlatpakAppOf(prefix); !app.empty()) {
    const fs::path sandboxTmp = flatpaks.empty() ? fs::path() : flatpaks / app / "tmp";
    if (sandboxTmp.empty() || !fs::is_directory(sandboxTmp, error)) {
      probe.state = ServerState::kUnknown;
      probe.reason = "the prefix belongs to the Flatpak " + app +
                     ", whose running Wine cannot be seen from outside it";
    }
  }
  return probe;
}

bool WineIsPresent(const WineCommand& command) {
  if (command.program.find('/') != std::string::npos)
    return ::access(command.program.c_str(), X_OK) == 0;
  const char* path = std::getenv("PATH");
  std::string_view rest = path ? path : "/usr/bin:/bin";
  while (true) {
    const auto colon = rest.find(':');
    const std::string directory(rest.substr(0, colon));
    const std::string candidate = (directory.empty() ? "." : directory) + "/" + command.program;
    if (::access(candidate.c_str(), X_OK) == 0) return true;
    if (colon == std::string_view::npos) return false;
    rest.remove_prefix(colon + 1);
  }
}

std::optional<std::string> RunWine(const WineCommand& command, const fs::path& prefix,
                                   const std::vector<std::string>& args,
                                   const std::optional<fs::path>& temporaryDirectory) {
  std::vector<std::string> environment;
  for (char** e = environ; *e; ++e) {
    const std::string_view entry(*e);
    if (entry.starts_with("WINEPREFIX=") || entry.starts_with("WINEDEBUG=")) continue;
    if (temporaryDirectory && entry.starts_with("TMPDIR=")) continue;
    environment.emplace_back(entry);
  }
  environment.push_back("WINEPREFIX=" + prefix.string());
  environment.push_back("WINEDEBUG=-all");
  // Wine's tools find a running server under the TMPDIR it was started with; under another they
  // would start a second server for the same prefix.
  if (temporaryDirectory) environment.push_back("TMPDIR=" + temporaryDirectory->string());
  std::vector<char*> argv, envp;
  argv.push_back(const_cast<char*>(command.program.c_str()));
  for (const auto& a : command.leadingArgs) argv.push_back(const_cast<char*>(a.c_str()));
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  for (const auto& e : environment) envp.push_back(const_cast<char*>(e.c_str()));
  envp.push_back(nullptr);

  int pipeFds[2];
  if (::pipe2(pipeFds, O_CLOEXEC) != 0) return std::nullopt;
  FileDescriptor readEnd(pipeFds[0]), writeEnd(pipeFds[1]);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, writeEnd.get(), 1);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  const int spawned = ::posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  writeEnd.Reset();
  if (spawned != 0) return std::nullopt;

  // Read until the program closes its output or the time is up. The wine server it may start
  // keeps no copy of the pipe (Wine closes it), so the end comes with the program's own.
  const auto deadline =
      std::chrono::steady_clock::now() + std::chrono::seconds(command.timeoutSeconds);
  std::string output;
  bool timedOut = false;
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      timedOut = true;
      break;
    }
    pollfd p{readEnd.get(), POLLIN, 0};
    const int ready = ::poll(&p, 1, static_cast<int>(left.count()));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) continue;
    char buffer[4096];
    const ssize_t n = ::read(readEnd.get(), buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    if (output.size() < kMaxOutput) output.append(buffer, static_cast<std::size_t>(n));
  }
  int status = 0;
  if (timedOut) {
    ::kill(pid, SIGKILL);
    ::waitpid(pid, &status, 0);
    return std::nullopt;
  }
  for (;;) {
    const pid_t done = ::waitpid(pid, &status, WNOHANG);
    if (done == pid) break;
    if (done < 0 && errno != EINTR) return std::nullopt;
    if (std::chrono::steady_clock::now() > deadline) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, &status, 0);
      return std::nullopt;
    }
    ::poll(nullptr, 0, 10);
  }
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
  return output;
}

}  // namespace quillary::wine
