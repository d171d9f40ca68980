#include "platform/wine/WineServer.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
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

// The state of the server whose directory is `directory`.
ServerState LockState(const fs::path& directory) {
  FileDescriptor fd(::open((directory / "lock").c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY));
  if (fd.get() < 0)
    return errno == ENOENT || errno == ENOTDIR ? ServerState::kStopped : ServerState::kUnknown;
  struct flock query {};
  query.l_type = F_WRLCK;
  query.l_whence = SEEK_SET;
  query.l_start = 0;
  query.l_len = 1;
  if (::fcntl(fd.get(), F_GETLK, &query) != 0) return ServerState::kUnknown;
  return query.l_type == F_UNLCK ? ServerState::kStopped : ServerState::kRunning;
}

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

}  // namespace

ServerLocations ServerLocations::FromEnvironment() {
  ServerLocations locations;
  if (const char* tmp = std::getenv("TMPDIR"); tmp && *tmp) locations.temporaryDirectory = tmp;
  return locations;
}

std::optional<unsigned> PrefixOwner(const fs::path& prefix) {
  struct stat st {};
  if (::stat(prefix.c_str(), &st) != 0) return std::nullopt;
  return st.st_uid;
}

ServerState ProbeServer(files::FileSystem& files, const fs::path& prefix,
                        const ServerLocations& locations) {
  struct stat st {};
  if (::stat(prefix.c_str(), &st) != 0) return ServerState::kStopped;
  char name[64];
  std::snprintf(name, sizeof name, "server-%llx-%llx", static_cast<unsigned long long>(st.st_dev),
                static_cast<unsigned long long>(st.st_ino));

  std::vector<fs::path> directories = {locations.upstreamRoot /
                                       (".wine-" + std::to_string(st.st_uid)) / name};
  bool unreadable = false;
  if (const auto debian = DebianDirectoryName(files, prefix, unreadable)) {
    directories.push_back(locations.temporaryDirectory / *debian / name);
    // A server started with another TMPDIR than ours: /tmp is the usual one.
    if (locations.temporaryDirectory != "/tmp")
      directories.push_back(fs::path("/tmp") / *debian / name);
  }
  ServerState state = unreadable ? ServerState::kUnknown : ServerState::kStopped;
  for (const auto& directory : directories) {
    const ServerState here = LockState(directory);
    if (here == ServerState::kRunning) return here;
    if (here == ServerState::kUnknown) state = here;
  }
  return state;
}

std::optional<std::string> RunWine(const WineCommand& command, const fs::path& prefix,
                                   const std::vector<std::string>& args) {
  std::vector<std::string> environment;
  for (char** e = environ; *e; ++e) {
    const std::string_view entry(*e);
    if (!entry.starts_with("WINEPREFIX=") && !entry.starts_with("WINEDEBUG="))
      environment.emplace_back(entry);
  }
  environment.push_back("WINEPREFIX=" + prefix.string());
  environment.push_back("WINEDEBUG=-all");
  std::vector<char*> argv, envp;
  argv.push_back(const_cast<char*>(command.program.c_str()));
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
