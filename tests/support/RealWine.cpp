/*
 * Makes throwaway copies of a Wine prefix and runs servers and commands on them. The template is
 * named by an environment variable, and the game templates are its neighbours. A copy shares most
 * files with the template through hard links, so only files that were really copied may be changed
 * in place. Starting a server remembers its temporary directory or user, and stopping it and
 * reading the registry rely on that to reach the same server. The destructor stops the server,
 * kills what is left and then removes the copy.
 */
#include "support/RealWine.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <thread>

#include "platform/wine/WineServer.h"

namespace quillary::support {
namespace {

namespace fs = std::filesystem;

// Test prefixes sit beside the template, so that hard links to it can be made.
fs::path CopiesDirectory(const fs::path& templatePrefix) {
  return templatePrefix.parent_path() / "wine-test-prefixes";
}

// Copies `from` to `to`, linking the files Wine only reads.
void CopyTree(const fs::path& from, const fs::path& to) {
  fs::create_directories(to);
  for (const auto& entry : fs::directory_iterator(from)) {
    const fs::path target = to / entry.path().filename();
    const std::string name = entry.path().filename().string();
    // Links are tested first because is_directory follows them: a drive link to the root folder
    // would otherwise be copied as a whole file system.
    if (entry.is_symlink()) {
      fs::copy_symlink(entry.path(), target);
    } else if (entry.is_directory()) {
      CopyTree(entry.path(), target);
    } else if (name.ends_with(".reg") || name == "wineserver" || name == ".update-timestamp") {
      // These files are rewritten in use or belong to one prefix, so they are real copies; through
      // a hard link a change would reach the template.
      fs::copy_file(entry.path(), target);
    } else {
      std::error_code linked;
      fs::create_hard_link(entry.path(), target, linked);
      // Hard links fail between file systems, for example, and then a plain copy does.
      if (linked) fs::copy_file(entry.path(), target);
    }
  }
}

int Shell(const fs::path& prefix, const std::string& command,
          const std::optional<fs::path>& temporaryDirectory = {}) {
  std::string line = "WINEPREFIX='" + prefix.string() + "' WINEDEBUG=-all ";
  if (temporaryDirectory) line += "TMPDIR='" + temporaryDirectory->string() + "' ";
  return std::system((line + command).c_str());
}

// Where a server started with `temporaryDirectory` keeps its lock.
wine::ServerLocations LocationsFor(const std::optional<fs::path>& temporaryDirectory) {
  auto locations = wine::ServerLocations::FromEnvironment();
  // The probe must look under the same temporary directory the server was started with, or it
  // would report on another place.
  if (temporaryDirectory) locations.temporaryDirectory = *temporaryDirectory;
  return locations;
}

}  // namespace

fs::path WineTestDirectory(const fs::path& templatePrefix) {
  return CopiesDirectory(templatePrefix);
}

std::optional<fs::path> WineGameTemplate(std::string_view release) {
  const auto base = WineTemplatePrefix();
  if (!base) return std::nullopt;
  // The release is added to the template's own name: a template `/t/wine` and "1996" give
  // `/t/wine-1996`.
  const fs::path path = base->string() + "-" + std::string(release);
  if (!fs::exists(path / "system.reg")) return std::nullopt;
  return path;
}

std::optional<fs::path> WineTemplatePrefix() {
  const char* path = std::getenv("QUILLARY_WINE_TEMPLATE");
  // A folder without system.reg is no usable prefix and counts as absent, just like an unset
  // variable.
  if (!path || !fs::exists(fs::path(path) / "system.reg")) return std::nullopt;
  return fs::path(path);
}

WinePrefixCopy::WinePrefixCopy(const fs::path& templatePrefix) {
  fs::create_directories(CopiesDirectory(templatePrefix));
  std::string pattern = (CopiesDirectory(templatePrefix) / "prefix-XXXXXX").string();
  if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
  // mkdtemp is used for its unique name; CopyTree makes the directory anew with the ordinary mode
  // instead of mkdtemp's 0700.
  fs::remove(path_);
  CopyTree(templatePrefix, path_);
}

// Ends every process that runs for `prefix`: a server killed without its save leaves Wine's
// own programs (services.exe and the like) waiting for ever.
static void KillProcessesOf(const fs::path& prefix) {
  // The whole variable is compared, so a prefix whose name merely begins the same is left alone.
  // It must be spelled as Shell spells it.
  const std::string wanted = "WINEPREFIX=" + prefix.string();
  std::error_code error;
  for (const auto& entry : fs::directory_iterator("/proc", error)) {
    const std::string pid = entry.path().filename().string();
    // Only the all-digit names in /proc are processes.
    if (pid.find_first_not_of("0123456789") != std::string::npos) continue;
    // The environ file of another user's process may not open; the loop then reads nothing and the
    // process is passed over.
    std::ifstream in(entry.path() / "environ", std::ios::binary);
    std::string variable;
    while (std::getline(in, variable, '\0')) {
      if (variable == wanted) {
        ::kill(std::stoi(pid), SIGKILL);
        break;
      }
    }
  }
}

// The folder may already hold other files, which stay, but a file the template copies too must not
// exist yet, or copying throws.
WinePrefixCopy::WinePrefixCopy(const fs::path& templatePrefix, fs::path at) : path_(std::move(at)) {
  fs::create_directories(path_.parent_path());
  CopyTree(templatePrefix, path_);
}

WinePrefixCopy::~WinePrefixCopy() {
  // Processes must end before the removal, since a running one could still write into the folder.
  StopServer();
  KillProcessesOf(path_);
  std::error_code ignored;
  fs::remove_all(path_, ignored);
}

void WinePrefixCopy::StartServer(const std::optional<fs::path>& temporaryDirectory) const {
  // A call without a directory keeps the one given earlier, which StopServer, Reg and the probes
  // use as well.
  if (temporaryDirectory) temporaryDirectory_ = temporaryDirectory;
  // With `-p` the server stays up even when no program uses it. The probe below, not the command's
  // return, decides that it is running.
  EXPECT_EQ(Shell(path_, "wineserver -p >/dev/null 2>&1", temporaryDirectory_), 0);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (
      wine::ProbeServer(files::HostFileSystem(), path_, LocationsFor(temporaryDirectory_)).state !=
      wine::ServerState::kRunning) {
    // ASSERT_LT only leaves this function; the calling test goes on unless it checks for the
    // failure.
    ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "the server did not start";
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

void WinePrefixCopy::StopServer(bool save) const {
  if (wine::ProbeServer(files::HostFileSystem(), path_, LocationsFor(temporaryDirectory_)).state ==
      wine::ServerState::kStopped)
    return;
  std::string as;
  // A server started by StartServerAs belongs to another user, and Wine refuses a prefix its user
  // does not own, so the commands run as that user.
  if (stopAs_) {
    const std::string id = std::to_string(*stopAs_);
    as = "setpriv --reuid=" + id + " --regid=" + id + " --clear-groups env HOME='" +
         (path_ / "home").string() + "' ";
  }
  Shell(path_,
        as + (save ? "wineserver -k" : "wineserver -k9") + " >/dev/null 2>&1; " + as +
            "wineserver -w >/dev/null 2>&1",
        temporaryDirectory_);
  if (!save) KillProcessesOf(path_);
}

std::optional<std::string> WinePrefixCopy::Reg(const std::vector<std::string>& args) const {
  std::vector<std::string> all = {"reg"};
  all.insert(all.end(), args.begin(), args.end());
  return wine::RunWine({}, path_, all, temporaryDirectory_);
}

// Returns nothing when the command fails or the value is not in its output, which callers can tell
// from the empty text given for other types.
std::optional<std::string> WinePrefixCopy::Query(std::string_view key, const std::string& name,
                                                 const std::string& view) const {
  const auto output = Reg({"query", "HKLM\\" + std::string(key), "/v", name, view});
  if (!output) return std::nullopt;
  // "    NAME    TYPE    DATA"; a value that is not REG_SZ reads as empty text.
  const std::string marker = "    " + name + "    ";
  const auto at = output->find(marker);
  if (at == std::string::npos) return std::nullopt;
  const auto end = output->find_first_of("\r\n", at);
  // When no line end follows, `end` is npos and the length comes out huge, which substr cuts to
  // the end of the text.
  const std::string rest = output->substr(at + marker.size(), end - at - marker.size());
  if (!rest.starts_with("REG_SZ    ")) return std::string();
  // "REG_SZ" and four spaces are 10 characters, so "REG_SZ    C:\Game" gives "C:\Game".
  return rest.substr(10);
}

void WinePrefixCopy::GiveTo(unsigned uid) const {
  // Only what is the copy's own: the linked files stay the template's.
  for (const auto& entry : fs::recursive_directory_iterator(path_)) {
    // chown follows links, so without this it would change the owner of files outside the prefix.
    if (entry.is_symlink()) continue;
    // A hard link shares its owner with the template's file, so giving away any other file would
    // give away the template's.
    if (entry.is_directory() || entry.path().extension() == ".reg" ||
        entry.path().filename() == ".update-timestamp") {
      EXPECT_EQ(::chown(entry.path().c_str(), uid, uid), 0) << entry.path();
    }
  }
  // The iterator lists what is inside the folder but not the folder itself.
  EXPECT_EQ(::chown(path_.c_str(), uid, uid), 0);
  // The server directory named there is ours; the new owner's Wine makes its own.
  fs::remove(path_ / "wineserver");
  // The owner must reach the prefix.
  for (fs::path p = path_.parent_path(); p.has_relative_path(); p = p.parent_path())
    fs::permissions(p, fs::perms::others_exec, fs::perm_options::add);
}

void WinePrefixCopy::StartServerAs(unsigned uid) const {
  // The user gets a HOME inside the prefix that it can write to; StopServer names the same folder.
  // Switching users needs root, and the prefix should have gone through GiveTo for this uid first.
  const fs::path home = path_ / "home";
  fs::create_directories(home);
  EXPECT_EQ(::chown(home.c_str(), uid, uid), 0);
  const std::string id = std::to_string(uid);
  EXPECT_EQ(Shell(path_, "setpriv --reuid=" + id + " --regid=" + id + " --clear-groups env HOME='" +
                             home.string() + "' wineserver -p >/dev/null 2>&1"),
            0);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (wine::ProbeServer(files::HostFileSystem(), path_, wine::ServerLocations::FromEnvironment())
             .state != wine::ServerState::kRunning) {
    ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "the server did not start";
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  // From here on StopServer runs its commands as this user.
  stopAs_ = uid;
}

}  // namespace quillary::support
