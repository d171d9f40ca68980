#include "platform/wine/WinePrefixRegistry.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "DemoInstallation.h"
#include "catalogue/GameInstallation.h"
#include "platform/wine/WineRegistryFile.h"
#include "platform/wine/WineServer.h"
#include "support/FileText.h"
#include "support/TempDir.h"
#include "testing/MemoryFileSystem.h"

namespace quillary {
namespace {

namespace fs = std::filesystem;
using support::ReadText;
using support::WriteText;

// A prefix on the disk, for what only the disk has: FIFOs and devices, links, the locks of
// a running server, a stand-in for wine.
class PrefixTest : public ::testing::Test {
 protected:
  support::TempDir dir;
  fs::path prefix = dir / "prefix";
  WinePrefixRegistry::Options options{files::HostFileSystem()};

  PrefixTest() {
    options.servers.upstreamRoot = dir / "tmp";
    options.servers.temporaryDirectory = dir / "tmpdir";
  }

  void MakePrefix() { demo::WriteDemoPrefix(prefix, {}); }
  WinePrefixRegistry Registry() { return WinePrefixRegistry(prefix, options); }
};

// A prefix held in memory, as the game's installer leaves it (its C: drive without the
// dosdevices/ links, which memory does not have). No server can be running for it: no such
// folder is on the disk.
class MemoryPrefixTest : public ::testing::Test {
 protected:
  files::MemoryFileSystem disk;
  const std::string prefix = "/nowhere-on-disk/prefix";
  const std::string systemReg = prefix + "/system.reg";
  const std::string game = prefix + "/drive_c/Program Files (x86)/Creatures";

  void MakePrefix() {
    disk.AddFile(systemReg, demo::DemoSystemReg());
    disk.AddDirectory(game + "/Genetics");
  }
  WinePrefixRegistry Registry() {
    WinePrefixRegistry::Options options(disk);
    options.servers.upstreamRoot = prefix + "/tmp";
    options.servers.temporaryDirectory = prefix + "/tmpdir";
    return WinePrefixRegistry(prefix, options);
  }
};

TEST_F(MemoryPrefixTest, StartUpLookupGivesHostPaths) {
  MakePrefix();
  auto registry = Registry();
  const GameDirectories dirs = FindGameRegistration(registry, disk)->directories;
  EXPECT_EQ(dirs.mainDirectory, game + "/");
  EXPECT_EQ(dirs.geneticsDirectory, game + "/Genetics/");
}

TEST_F(MemoryPrefixTest, NoPrefixOrNoKeyLeavesBothEmpty) {
  auto none = Registry();
  EXPECT_FALSE(FindGameRegistration(none, disk));
  disk.AddFile(systemReg,
               "WINE REGISTRY Version 2\n\n[Software\\\\Other] 1\n\"Main Directory\"=\"C:\\\\\"\n");
  auto other = Registry();
  EXPECT_FALSE(FindGameRegistration(other, disk));
  EXPECT_EQ(Registry().OpenKey(kHatcheryKey), nullptr) << "never created";
}

TEST_F(MemoryPrefixTest, ValueTooLongForTheBufferReadsEmpty) {
  disk.AddFile(systemReg,
               "WINE REGISTRY Version 2\n[Software\\\\Millennium Interactive\\\\Creatures\\\\1.0] "
               "1\n\"Main Directory\"=\"C:\\\\" +
                   std::string(300, 'a') +
                   "\"\n"
                   "\"Genetics Directory\"=\"C:\\\\" +
                   std::string(256, 'g') + "\"\n");
  auto registry = Registry();
  auto key = registry.OpenKey(kGameKey);
  ASSERT_TRUE(key);
  EXPECT_EQ(key->QueryValue(kMainDirectoryValue), "");
  EXPECT_EQ(key->QueryValue(kGeneticsDirectoryValue), "C:\\" + std::string(256, 'g'));
}

TEST_F(MemoryPrefixTest, WriteKeepsEveryOtherByte) {
  MakePrefix();
  const std::string before = *disk.Content(systemReg);
  auto registry = Registry();
  auto key = registry.OpenKey(kHatcheryKey);
  ASSERT_TRUE(key);
  ASSERT_TRUE(key->SetStringValue(kEggOrderValue, "xx1xxx"));
  const std::string after = *disk.Content(systemReg);

  // Line by line, only the Hatchery's key line, its #time line and the value differ.
  std::istringstream a(before), b(after);
  std::vector<std::string> changed;
  for (std::string x, y; std::getline(a, x) && std::getline(b, y);)
    if (x != y) changed.push_back(y);
  ASSERT_EQ(changed.size(), 3u);
  EXPECT_NE(changed[0].find("Hatchery\\\\0.1]"), std::string::npos);
  EXPECT_EQ(changed[1].rfind("#time=", 0), 0u);
  EXPECT_EQ(changed[2], "\"Eggstra\"=\"xx1xxx\"");
  EXPECT_EQ(before.size(), after.size());
  EXPECT_EQ(Registry().OpenKey(kHatcheryKey)->QueryValue(kEggOrderValue), "xx1xxx");

  // A system.reg that may not be replaced is a failed write, and stays as it was.
  disk.SetReadOnly(systemReg, true);
  EXPECT_FALSE(Registry().OpenKey(kHatcheryKey)->SetStringValue(kEggOrderValue, "000000"));
  EXPECT_EQ(*disk.Content(systemReg), after);
}

TEST_F(PrefixTest, SystemRegThatIsNoRegularFileOrTooLargeIsNotRead) {
  fs::create_directories(prefix);
  // A FIFO would block a read for ever, /dev/zero would never end.
  ASSERT_EQ(::mkfifo((prefix / "system.reg").c_str(), 0600), 0);
  EXPECT_EQ(Registry().OpenKey(kGameKey), nullptr);
  fs::remove(prefix / "system.reg");
  fs::create_symlink("/dev/zero", prefix / "system.reg");
  EXPECT_EQ(Registry().OpenKey(kGameKey), nullptr);
  fs::remove(prefix / "system.reg");
  {
    std::ofstream big(prefix / "system.reg", std::ios::binary);
    big << "WINE REGISTRY Version 2\n[Software\\\\Millennium Interactive\\\\Creatures\\\\1.0] 1\n";
    big.seekp(static_cast<std::streamoff>(wine::kMaxRegistryFileSize));
    big << "\n";
  }
  EXPECT_EQ(Registry().OpenKey(kGameKey), nullptr) << "larger than any player's system.reg";
}

TEST_F(PrefixTest, PathMappings) {
  MakePrefix();
  fs::create_directories(prefix / "drive_c" / "Games" / "Creatures" / "Genetics");
  fs::create_directories(prefix / "drive_d_target");
  fs::create_directory_symlink(fs::absolute(prefix / "drive_d_target"),
                               prefix / "dosdevices" / "d:");
  const std::string c = fs::canonical(prefix / "drive_c").string();
  const std::string d = fs::canonical(prefix / "drive_d_target").string();
  struct Case {
    const char* windows;
    std::string host;
  };
  const std::vector<Case> cases = {
      {"C:\\Games\\Creatures", c + "/Games/Creatures"},
      {"c:\\GAMES\\creatures\\GENETICS\\", c + "/Games/Creatures/Genetics/"},
      {"C:\\Games\\Missing\\Deeper\\", c + "/Games/Missing/Deeper/"},
      {"C:\\", c + "/"},
      {"D:\\Saves", d + "/Saves"},
      {"Z:\\tmp", "/tmp"},
      {"Q:\\Creatures", ""},
      {"\\\\server\\share", ""},
      {"relative\\path", ""},
  };
  auto registry = Registry();
  for (const auto& k : cases) EXPECT_EQ(registry.HostPath(k.windows), k.host) << k.windows;
}

// A wine server holds a lock on its directory's lock file; a child process plays the server,
// since a process never conflicts with its own locks.
class FakeServer {
 public:
  explicit FakeServer(const fs::path& lockFile) {
    fs::create_directories(lockFile.parent_path());
    int ready[2];
    EXPECT_EQ(::pipe(ready), 0);
    EXPECT_EQ(::pipe(release_), 0);
    pid_ = ::fork();
    if (pid_ == 0) {
      const int fd = ::open(lockFile.c_str(), O_RDWR | O_CREAT, 0600);
      struct flock lock {};
      lock.l_type = F_WRLCK;
      lock.l_whence = SEEK_SET;
      lock.l_len = 1;
      ::fcntl(fd, F_SETLKW, &lock);
      char c = 1;
      (void)!::write(ready[1], &c, 1);
      (void)!::read(release_[0], &c, 1);
      ::_exit(0);
    }
    char c;
    EXPECT_EQ(::read(ready[0], &c, 1), 1);
    ::close(ready[0]);
    ::close(ready[1]);
  }
  ~FakeServer() {
    char c = 1;
    (void)!::write(release_[1], &c, 1);
    ::waitpid(pid_, nullptr, 0);
    ::close(release_[0]);
    ::close(release_[1]);
  }
  pid_t pid() const { return pid_; }

 private:
  pid_t pid_ = -1;
  int release_[2] = {-1, -1};
};

// The directory a server of the prefix uses: upstream Wine's, or Debian's (named in the prefix).
fs::path ServerDirectory(const fs::path& root, const fs::path& prefix, bool debian) {
  struct stat st {};
  EXPECT_EQ(::stat(prefix.c_str(), &st), 0);
  char name[64];
  std::snprintf(name, sizeof name, "server-%llx-%llx", static_cast<unsigned long long>(st.st_dev),
                static_cast<unsigned long long>(st.st_ino));
  if (debian) {
    WriteText(prefix / "wineserver", "wine-Ab3dEf");
    return root / "wine-Ab3dEf" / name;
  }
  return root / (".wine-" + std::to_string(st.st_uid)) / name;
}

TEST_F(PrefixTest, ServerFoundWhereUpstreamAndDebianWineKeepIt) {
  MakePrefix();
  EXPECT_EQ(Registry().ServerState(), wine::ServerState::kStopped);
  for (const bool debian : {false, true}) {
    const fs::path serverDir = ServerDirectory(
        debian ? options.servers.temporaryDirectory : options.servers.upstreamRoot, prefix, debian);
    // A leftover directory without a held lock proves nothing.
    WriteText(serverDir / "lock", "");
    EXPECT_EQ(Registry().ServerState(), wine::ServerState::kStopped) << debian;
    {
      FakeServer server(serverDir / "lock");
      EXPECT_EQ(Registry().ServerState(), wine::ServerState::kRunning) << debian;
    }
    EXPECT_EQ(Registry().ServerState(), wine::ServerState::kStopped) << debian;
  }
}

// A server is also known by its process: a wineserver of the prefix's owner that holds the lock
// of a directory named after the prefix, through a file it keeps open, wherever that directory
// lies. A directory the host does not have is a sandbox's: the server runs, out of reach. A
// wineserver that only sits in the directory or has the lock open without holding it (one
// waiting for it, one that lost the race, one killed a moment ago) is no server.
TEST_F(PrefixTest, ServerFoundByItsProcessWhateverItsTmpdir) {
  MakePrefix();
  const fs::path processes = dir / "proc";
  options.servers.processes = processes;
  const fs::path elsewhere = dir / "some other tmpdir";
  const fs::path serverDir = ServerDirectory(elsewhere, prefix, true);
  const fs::path otherPrefixDir = serverDir.parent_path() / "server-1-2";
  // Where a sandbox's server keeps its lock, as its process's open file reaches it; the path
  // that file names (relative here) is not the host's.
  const fs::path sandboxLock = fs::path("sandbox/tmp/.wine-0") / serverDir.filename() / "lock";
  const fs::path sandboxSide = dir / "sandbox side";
  FakeServer server(serverDir / "lock"), other(otherPrefixDir / "lock"),
      sandboxed(sandboxSide / sandboxLock);
  struct Case {
    const char* what;
    pid_t pid;
    std::string comm;
    fs::path cwd;
    fs::path lockLink;  // what its open file names; none when empty
    wine::ServerState state;
    std::optional<fs::path> temporaryDirectory;
  };
  const std::vector<Case> cases = {
      {"a server under another TMPDIR", server.pid(), "wineserver64\n", serverDir,
       serverDir / "lock", wine::ServerState::kRunning, elsewhere},
      {"a server saving the registry, in the prefix meanwhile", server.pid(), "wineserver\n",
       prefix, serverDir / "lock", wine::ServerState::kRunning, elsewhere},
      {"a sandbox's server", sandboxed.pid(), "wineserver\n", "/tmp/.wine-0", sandboxLock,
       wine::ServerState::kRunning, std::nullopt},
      {"a wineserver waiting for the lock", 4242, "wineserver\n", serverDir, serverDir / "lock",
       wine::ServerState::kStopped, std::nullopt},
      {"a wineserver killed a moment ago",
       4242,
       "wineserver\n",
       serverDir,
       {},
       wine::ServerState::kStopped,
       std::nullopt},
      {"another program there", server.pid(), "services.exe\n", serverDir, serverDir / "lock",
       wine::ServerState::kStopped, std::nullopt},
      {"another prefix's server", other.pid(), "wineserver\n", otherPrefixDir,
       otherPrefixDir / "lock", wine::ServerState::kStopped, std::nullopt},
  };
  for (const auto& c : cases) {
    fs::remove_all(processes);
    const fs::path process = processes / std::to_string(c.pid);
    WriteText(process / "comm", c.comm);
    fs::create_directory_symlink(c.cwd, process / "cwd");
    fs::create_directories(process / "fd");
    if (c.lockLink.is_relative() && !c.lockLink.empty()) {
      // Resolved beside the link, as the kernel resolves the process's file in its own namespace.
      fs::create_directories(process / "fd" / c.lockLink.parent_path());
      fs::create_symlink(sandboxSide / c.lockLink, process / "fd" / c.lockLink);
    }
    if (!c.lockLink.empty()) fs::create_symlink(c.lockLink, process / "fd" / "6");
    const auto probe = Registry().ProbeServer();
    EXPECT_EQ(probe.state, c.state) << c.what;
    EXPECT_EQ(probe.temporaryDirectory, c.temporaryDirectory) << c.what;
    if (c.state == wine::ServerState::kRunning && !c.temporaryDirectory) {
      EXPECT_NE(probe.reason.find("sandbox"), std::string::npos) << c.what;
    }
  }
}

TEST_F(PrefixTest, RunningServerGetsTheWriteThroughWineRegInTheKeysView) {
  MakePrefix();
  // A stand-in for wine that writes down each call, and answers a query for a value with the
  // last value added, as `reg` prints it.
  const fs::path log = dir / "wine.log";
  const fs::path fakeWine = dir / "fake-wine";
  WriteText(fakeWine,
            "#!/bin/sh\nprintf '%s|' \"$WINEPREFIX\" \"$@\" >> '" + log.string() + "'\necho >> '" +
                log.string() + "'\n[ \"$2\" = add ] && echo \"$9\" > '" + (dir / "data").string() +
                "'\n[ \"$2\" = query ] && [ \"$4\" = /v ] && printf '\\r\\nKEY\\r\\n    %s    "
                "REG_SZ    %s\\r\\n' \"$5\" \"$(cat '" +
                (dir / "data").string() + "')\"\nexit ${FAKE_WINE_STATUS:-0}\n");
  fs::permissions(fakeWine, fs::perms::owner_all);
  options.wine.program = fakeWine.string();
  FakeServer server(ServerDirectory(options.servers.upstreamRoot, prefix, false) / "lock");

  const std::string before = ReadText(prefix / "system.reg");
  auto registry = Registry();
  auto key = registry.OpenKey(kHatcheryKey);
  ASSERT_TRUE(key);
  EXPECT_TRUE(key->SetStringValue(kEggOrderValue, "0x1x0x"));
  const std::string hatchery = "HKLM\\Software\\Millennium Interactive\\Creatures\\Hatchery\\0.1";
  // The key is asked of the server when opened, which is the check before `reg add` (that
  // would make it); asked again only on a machine so slow that the answer is old by then.
  std::string calls = ReadText(log);
  const std::string check = prefix.string() + "|reg|query|" + hatchery + "|/reg:32|\n";
  if (calls.starts_with(check + check)) calls.erase(0, check.size());
  EXPECT_EQ(calls, prefix.string() + "|reg|query|" + hatchery + "|/reg:32|\n" + prefix.string() +
                       "|reg|add|" + hatchery + "|/v|Eggstra|/t|REG_SZ|/d|0x1x0x|/f|/reg:32|\n" +
                       prefix.string() + "|reg|query|" + hatchery + "|/v|Eggstra|/reg:32|\n");
  EXPECT_EQ(ReadText(prefix / "system.reg"), before) << "the server's file is left alone";
  EXPECT_EQ(key->QueryValue(kEggOrderValue), "0x1x0x") << "read through the server";

  ::setenv("FAKE_WINE_STATUS", "1", 1);
  EXPECT_FALSE(key->SetStringValue(kEggOrderValue, "000000")) << "a failed reg is reported";
  EXPECT_EQ(key->QueryValue(kEggOrderValue), "xxxxxx") << "the file, when the server fails";
  ::unsetenv("FAKE_WINE_STATUS");
  options.wine.program = (dir / "no-such-wine").string();
  EXPECT_FALSE(Registry().OpenKey(kHatcheryKey)->SetStringValue(kEggOrderValue, "000000"));
}

}  // namespace
}  // namespace quillary
