// The installations found in homes laid out as each launcher lays out its own, every prefix a
// real one with the game registered by `wine reg add`; and a running server found and reached,
// whatever TMPDIR it was started with, in a Flatpak's sandbox too.
#include <gtest/gtest.h>
#include <unistd.h>

#include "catalogue/Installations.h"
#include "platform/wine/WinePrefixRegistry.h"
#include "platform/wine/WineRegistryFile.h"
#include "support/FileText.h"
#include "support/LauncherHomes.h"
#include "support/TempDir.h"

namespace quillary {
namespace {

namespace fs = std::filesystem;
using support::Launcher;
using support::ReadText;

std::vector<Installation> FindIn(const fs::path& home, const std::string& runtime = {}) {
  HostEnvironment environment;
  environment.home = home.string();
  environment.runtimeDirectory = runtime;
  return FindInstallations(FindInstallationPlaces(environment, files::HostFileSystem()),
                           files::HostFileSystem());
}

const WinePrefixRegistry& WineOf(const Installation& installation) {
  return dynamic_cast<const WinePrefixRegistry&>(*installation.registry);
}

// What the file holds as `name` of `key`, once no server runs.
std::string InFile(const fs::path& file, RegistryRoot root, std::string_view key,
                   std::string_view name) {
  const auto parsed = wine::RegistryFile::Parse(ReadText(file));
  if (!parsed) return "(no file)";
  std::optional<wine::KeyMatch> match;
  if (root == RegistryRoot::kLocalMachine)
    match = parsed->FindKeyFor32BitProgram(key);
  else if (const auto* found = parsed->FindKey(key))
    match = wine::KeyMatch{found, wine::View::kOnly};
  if (!match) return "(no key)";
  const auto* value = wine::RegistryFile::FindValue(*match->key, name);
  return value ? value->text : "(no value)";
}

// The wine servers running for `prefix`: the wineservers that keep its directory's lock file
// open (their working directory is the prefix while they save the registry).
int ServersOf(const fs::path& prefix) {
  struct stat st {};
  if (::stat(prefix.c_str(), &st) != 0) return 0;
  char name[64];
  std::snprintf(name, sizeof name, "server-%llx-%llx", static_cast<unsigned long long>(st.st_dev),
                static_cast<unsigned long long>(st.st_ino));
  int count = 0;
  std::error_code error;
  for (const auto& entry : fs::directory_iterator("/proc", error)) {
    const std::string comm = ReadText(entry.path() / "comm");
    if (!comm.starts_with("wineserver")) continue;
    std::error_code fdError;
    for (const auto& fd : fs::directory_iterator(entry.path() / "fd", fdError)) {
      const fs::path file = fs::read_symlink(fd.path(), fdError);
      if (file.filename() == "lock" && file.parent_path().filename() == name) {
        ++count;
        break;
      }
    }
  }
  return count;
}

class LauncherHomesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!homes.ready()) GTEST_SKIP() << "wine is not installed";
  }
  support::LauncherHomes homes;
};

void ExpectFound(const Installation& found, const support::LaidOut& laid, const char* what) {
  EXPECT_EQ(found.kind, laid.kind) << what;
  EXPECT_EQ(found.prefix, laid.prefix.string()) << what;
  EXPECT_EQ(found.game.directories.mainDirectory, laid.mainDirectory.string() + "/") << what;
  EXPECT_EQ(found.game.release,
            laid.release == "1996" ? GameRelease::k1996 : GameRelease::kAlbianYears)
      << what;
  const RegistryRoot root =
      laid.release == "albian-user" ? RegistryRoot::kCurrentUser : RegistryRoot::kLocalMachine;
  EXPECT_EQ(found.game.gameKey.root, root) << what;
  ASSERT_TRUE(found.game.hatcheryKey) << what;
  EXPECT_EQ(found.game.hatcheryKey->root, root) << what;
  EXPECT_EQ(found.game.hatcheryKey->path, laid.release == "1996"
                                              ? std::string(kHatcheryKey)
                                              : std::string(kAlbianYearsKeys) + "\\Hatchery\\1.0")
      << what;
  EXPECT_EQ(WineOf(found).options().wine.program, laid.wine) << what;
}

// One home per launcher, each finding its own installation and no other; then one home with
// all of them, found in the order of the search.
TEST_F(LauncherHomesTest, EachLauncherAndAllOfThemInOrder) {
  const char* names[] = {"wine",        "steam",   "steam (Flatpak)",
                         "lutris",      "bottles", "bottles (Flatpak)",
                         "playonlinux", "heroic",  "crossover"};
  std::size_t n = 0;
  for (const Launcher launcher : support::kEveryLauncher) {
    const fs::path home = homes.NewHome();
    const auto laid = homes.Add(launcher, home);
    const auto found = FindIn(home);
    ASSERT_EQ(found.size(), 1u) << names[n];
    ExpectFound(found[0], laid, names[n]);
    ++n;
  }
  EXPECT_TRUE(FindIn(homes.NewHome()).empty()) << "an empty home holds nothing";

  const fs::path home = homes.NewHome();
  std::vector<support::LaidOut> laid;
  for (const Launcher launcher : support::kEveryLauncher) laid.push_back(homes.Add(launcher, home));
  const auto found = FindIn(home);
  ASSERT_EQ(found.size(), laid.size());
  for (std::size_t i = 0; i < laid.size(); ++i) ExpectFound(found[i], laid[i], names[i]);
}

// The stand-in for a launcher's Wine answers as Debian's wine does, and writes down its calls.
TEST_F(LauncherHomesTest, TheStandInAnswersAsDebiansWine) {
  const fs::path home = homes.NewHome();
  const auto laid = homes.Add(Launcher::kLutris, home);
  auto& prefix = homes.PrefixOf(laid);
  prefix.StartServer();
  const std::vector<std::string> query = {"reg", "query",          "HKLM\\" + std::string(kGameKey),
                                          "/v",  "Main Directory", "/reg:32"};
  wine::WineCommand standIn;
  standIn.program = laid.wine;
  const auto debian = wine::RunWine({}, prefix.path(), query);
  ASSERT_TRUE(debian);
  EXPECT_NE(debian->find("C:\\Program Files (x86)\\Creatures\\"), std::string::npos) << *debian;
  EXPECT_EQ(wine::RunWine(standIn, prefix.path(), query), debian);
  const auto calls = support::StandInCalls(laid.wine);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_TRUE(calls[0].ends_with("|reg|query|HKLM\\" + std::string(kGameKey) +
                                 "|/v|Main Directory|/reg:32"))
      << calls[0];
}

// The game's server started with TMPDIR=A; Quillary runs with TMPDIR unset, or with TMPDIR=B.
// The egg order goes through that server and no other: Wine reads it after the server's save,
// and a value the game set through its server is still there.
TEST_F(LauncherHomesTest, AServerStartedUnderAnotherTmpdirIsReachedAndNoSecondOneStarts) {
  for (const bool ownTmpdir : {false, true}) {
    const fs::path home = homes.NewHome();
    const auto laid = homes.Add(Launcher::kPlayOnLinux, home);
    auto& prefix = homes.PrefixOf(laid);
    const fs::path a = home / "tmp-a", b = home / "tmp-b";
    fs::create_directories(a);
    fs::create_directories(b);
    prefix.StartServer(a);
    // The game sets a value of its own through its server.
    ASSERT_TRUE(prefix.Reg({"add", "HKLM\\" + std::string(kGameKey), "/v", "Game Setting", "/t",
                            "REG_SZ", "/d", "42", "/f", "/reg:32"}));

    HostEnvironment environment;
    environment.home = home.string();
    environment.temporaryDirectory = ownTmpdir ? b.string() : "";
    auto found = FindInstallations(FindInstallationPlaces(environment, files::HostFileSystem()),
                                   files::HostFileSystem());
    ASSERT_EQ(found.size(), 1u);
    const auto& game = found[0].game;
    ASSERT_TRUE(game.hatcheryKey);
    auto key = found[0].registry->OpenKey(*game.hatcheryKey);
    ASSERT_TRUE(key);
    const auto write = key->SetStringValue(kEggOrderValue, "1x0x1x");
    EXPECT_TRUE(write.written) << write.failure;
    EXPECT_EQ(ServersOf(prefix.path()), 1) << "no second server";
    for (const auto& call : support::StandInCalls(laid.wine))
      EXPECT_TRUE(call.starts_with("TMPDIR=" + a.string() + "|")) << call;
    EXPECT_FALSE(support::StandInCalls(laid.wine).empty()) << "asked through the server";

    prefix.StopServer();
    EXPECT_EQ(InFile(prefix.systemReg(), RegistryRoot::kLocalMachine, kHatcheryKey, "Eggstra"),
              "1x0x1x")
        << ownTmpdir;
    EXPECT_EQ(InFile(prefix.systemReg(), RegistryRoot::kLocalMachine, kGameKey, "Game Setting"),
              "42")
        << ownTmpdir;
  }
}

// A key the game made through its running server a second ago is found, though its files do
// not hold it yet; the current release's key through HKCU and HKLM, with the server running and
// without.
TEST_F(LauncherHomesTest, KeysAreAskedOfARunningServerInBothRoots) {
  const fs::path home = homes.NewHome();
  auto laid = homes.Add(Launcher::kPlainWine, home);
  auto& prefix = homes.PrefixOf(laid);
  prefix.StartServer();
  // HKEY_CURRENT_USER's file as the server read it; it never reads it again.
  const std::string userReg = ReadText(prefix.path() / "user.reg");
  const std::string current = "HKCU\\" + std::string(kAlbianYearsGameKey);
  ASSERT_TRUE(prefix.Reg({"delete", "HKLM\\Software\\Millennium Interactive", "/f", "/reg:32"}));
  ASSERT_TRUE(prefix.Reg({"add", current, "/v", "Main Directory", "/t", "REG_SZ", "/d",
                          "C:\\GOG Games\\Creatures\\", "/f"}));
  ASSERT_TRUE(prefix.Reg({"add", "HKCU\\" + std::string(kAlbianYearsKeys) + "\\Hatchery\\1.0", "/v",
                          "Eggstra", "/t", "REG_SZ", "/d", "xxxxxx", "/f"}));
  // Whatever the server saved meanwhile (it saves every 30 s), the file goes back to what it
  // read: the keys above are the running server's alone, and its save at the end writes them.
  support::WriteText(prefix.path() / "user.reg", userReg);
  auto found = FindIn(home);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].game.release, GameRelease::kAlbianYears);
  EXPECT_EQ(found[0].game.gameKey.root, RegistryRoot::kCurrentUser);
  ASSERT_TRUE(found[0].game.hatcheryKey);
  EXPECT_EQ(found[0].game.hatcheryKey->root, RegistryRoot::kCurrentUser);
  ASSERT_TRUE(found[0]
                  .registry->OpenKey(*found[0].game.hatcheryKey)
                  ->SetStringValue(kEggOrderValue, "0x0x0x"));
  prefix.StopServer();
  EXPECT_EQ(InFile(prefix.path() / "user.reg", RegistryRoot::kCurrentUser,
                   std::string(kAlbianYearsKeys) + "\\Hatchery\\1.0", "Eggstra"),
            "0x0x0x");

  // Read from the files once the server has gone: HKCU here, HKLM in Heroic's.
  found = FindIn(home);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].game.gameKey.root, RegistryRoot::kCurrentUser);
  const fs::path other = homes.NewHome();
  laid = homes.Add(Launcher::kHeroic, other);
  for (const bool running : {false, true}) {
    if (running) homes.PrefixOf(laid).StartServer();
    found = FindIn(other);
    ASSERT_EQ(found.size(), 1u) << running;
    EXPECT_EQ(found[0].game.gameKey,
              (RegistryKeyPath{RegistryRoot::kLocalMachine, std::string(kAlbianYearsGameKey)}))
        << running;
    EXPECT_EQ(found[0].game.hatcheryKey,
              (RegistryKeyPath{RegistryRoot::kLocalMachine,
                               std::string(kAlbianYearsKeys) + "\\Hatchery\\1.0"}))
        << running;
  }
}

// A prefix in a Flatpak's data: its server keeps its place in the sandbox's /tmp, which the
// host sees under XDG_RUNTIME_DIR. Seen and free, the file is written; seen and held, or not to
// be seen at all, nothing is written and the player is told to close the game.
TEST_F(LauncherHomesTest, AFlatpaksServerPlaceIsFound) {
  const fs::path home = homes.NewHome();
  const auto laid = homes.Add(Launcher::kBottlesFlatpak, home);
  auto& prefix = homes.PrefixOf(laid);
  const fs::path runtime = home / "run";
  const fs::path sandboxTmp = runtime / ".flatpak/com.usebottles.bottles/tmp";
  const std::string hatchery = std::string(kAlbianYearsKeys) + "\\Hatchery\\1.0";
  const auto Write = [&](const std::string& order) {
    auto found = FindIn(home, runtime.string());
    EXPECT_EQ(found.size(), 1u);
    if (found.empty()) return RegistryWrite::Failed("not found");
    return found[0]
        .registry->OpenKey(*found[0].game.hatcheryKey)
        ->SetStringValue(kEggOrderValue, order);
  };

  auto write = Write("111111");
  EXPECT_FALSE(write.written) << "the sandbox's /tmp cannot be seen";
  EXPECT_NE(write.failure.find("close the game"), std::string::npos) << write.failure;
  EXPECT_EQ(InFile(prefix.systemReg(), RegistryRoot::kLocalMachine, hatchery, "Eggstra"), "xxxxxx");

  fs::create_directories(sandboxTmp);
  write = Write("000000");
  EXPECT_TRUE(write.written) << write.failure;
  EXPECT_EQ(InFile(prefix.systemReg(), RegistryRoot::kLocalMachine, hatchery, "Eggstra"), "000000");

  prefix.StartServer(sandboxTmp);
  auto found = FindIn(home, runtime.string());
  ASSERT_EQ(found.size(), 1u);
  const auto probe = WineOf(found[0]).ProbeServer();
  EXPECT_EQ(probe.state, wine::ServerState::kRunning);
  EXPECT_FALSE(probe.Reachable());
  write = Write("1x1x1x");
  EXPECT_FALSE(write.written);
  EXPECT_NE(write.failure.find("Flatpak"), std::string::npos) << write.failure;
  EXPECT_TRUE(support::StandInCalls(laid.wine).empty()) << "the sandbox's Wine is not ours to run";
  prefix.StopServer();
  EXPECT_EQ(InFile(prefix.systemReg(), RegistryRoot::kLocalMachine, hatchery, "Eggstra"), "000000");
}

// CrossOver's Wine is missing: with the game's server running, the write fails and says so,
// and no other Wine stands in.
TEST_F(LauncherHomesTest, AMissingWineIsReportedNotReplaced) {
  const fs::path home = homes.NewHome();
  const auto laid = homes.Add(Launcher::kCrossOver, home);
  auto& prefix = homes.PrefixOf(laid);
  prefix.StartServer();
  auto found = FindIn(home);
  ASSERT_EQ(found.size(), 1u) << "read from the file when the Wine cannot be asked";
  const auto write = found[0]
                         .registry->OpenKey(*found[0].game.hatcheryKey)
                         ->SetStringValue(kEggOrderValue, "111111");
  EXPECT_FALSE(write.written);
  EXPECT_NE(write.failure.find("/opt/cxoffice/bin/wine"), std::string::npos) << write.failure;
  EXPECT_NE(write.failure.find("missing"), std::string::npos) << write.failure;
  prefix.StopServer();
  EXPECT_EQ(InFile(prefix.systemReg(), RegistryRoot::kLocalMachine, kHatcheryKey, "Eggstra"),
            "xxxxxx");
}

}  // namespace
}  // namespace quillary
