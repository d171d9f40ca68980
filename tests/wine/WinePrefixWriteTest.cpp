// The egg order written into a real Wine prefix, with its server stopped, running, starting in
// the middle of the write, or another user's; read back through Wine and from system.reg once
// the server has saved it.
#include <gtest/gtest.h>
#include <unistd.h>

#include "catalogue/GameInstallation.h"
#include "platform/wine/WinePrefixRegistry.h"
#include "platform/wine/WineRegistryFile.h"
#include "support/FileText.h"
#include "support/RealWine.h"

namespace quillary {
namespace {

namespace fs = std::filesystem;
using support::ReadText;

class RealWinePrefix : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto templatePrefix = support::WineTemplatePrefix();
    if (!templatePrefix) GTEST_SKIP() << "wine is not installed";
    prefix.emplace(*templatePrefix);
  }

  // The game's keys, as an installer registers them: `/reg:32` for a 32-bit one.
  void Register(const std::string& view) {
    ASSERT_TRUE(prefix->Reg({"add", "HKLM\\" + std::string(kGameKey), "/v", "Main Directory", "/t",
                             "REG_SZ", "/d", "C:\\Creatures\\", "/f", view}));
    ASSERT_TRUE(prefix->Reg({"add", "HKLM\\" + std::string(kHatcheryKey), "/v", "Eggstra", "/t",
                             "REG_SZ", "/d", "xxxxxx", "/f", view}));
    prefix->StopServer();
  }

  // "Eggstra" as system.reg holds it once no server runs, in the view `view` of the file.
  std::string EggstraInFile() {
    const auto file = wine::RegistryFile::Parse(ReadText(prefix->systemReg()));
    const auto match = file->FindKeyFor32BitProgram(kHatcheryKey);
    if (!match) return "(no key)";
    const auto* value = wine::RegistryFile::FindValue(*match->key, "Eggstra");
    return value ? value->text : "(no value)";
  }

  std::optional<support::WinePrefixCopy> prefix;
};

TEST_F(RealWinePrefix, WriteWithTheServerStoppedOrRunning) {
  Register("/reg:32");
  for (const bool running : {false, true}) {
    const std::string order = running ? "0x1x0x" : "xx1xxx";
    if (running) prefix->StartServer();
    WinePrefixRegistry registry(prefix->path(),
                                WinePrefixRegistry::Options(files::HostFileSystem()));
    auto key = registry.OpenKey(kHatcheryKey);
    ASSERT_TRUE(key);
    ASSERT_TRUE(key->SetStringValue(kEggOrderValue, order)) << running;
    EXPECT_EQ(prefix->Query(kHatcheryKey, "Eggstra"), order) << running;
    prefix->StopServer();
    EXPECT_EQ(EggstraInFile(), order) << running;
  }
}

TEST_F(RealWinePrefix, ValuesReadThroughARunningServerAreItsLatest) {
  Register("/reg:32");
  prefix->StartServer();
  ASSERT_TRUE(prefix->Reg({"add", "HKLM\\" + std::string(kGameKey), "/v", "Main Directory", "/t",
                           "REG_SZ", "/d", "C:\\Moved\\", "/f", "/reg:32"}));
  WinePrefixRegistry registry(prefix->path(), WinePrefixRegistry::Options(files::HostFileSystem()));
  EXPECT_EQ(registry.OpenKey(kGameKey)->QueryValue(kMainDirectoryValue), "C:\\Moved\\")
      << "not the file's older C:\\Creatures\\";
}

TEST_F(RealWinePrefix, ServerStartingDuringTheWriteGetsItToo) {
  Register("/reg:32");
  WinePrefixRegistry::Options options{files::HostFileSystem()};
  // The server starts after the edit is written and before it replaces the file: it reads the
  // old file, and would write that back at its next save.
  options.beforeReplace = [&] { prefix->StartServer(); };
  WinePrefixRegistry registry(prefix->path(), options);
  ASSERT_TRUE(registry.OpenKey(kHatcheryKey)->SetStringValue(kEggOrderValue, "1x1x1x"));
  EXPECT_EQ(prefix->Query(kHatcheryKey, "Eggstra"), "1x1x1x");
  prefix->StopServer();
  EXPECT_EQ(EggstraInFile(), "1x1x1x");
}

TEST_F(RealWinePrefix, KeysOfTheSixtyFourBitViewAreWrittenThere) {
  // Registered without /reg:32: the keys are at their plain paths, and no Wow6432Node key may
  // be made for them.
  Register("/reg:64");
  prefix->StartServer();
  WinePrefixRegistry registry(prefix->path(), WinePrefixRegistry::Options(files::HostFileSystem()));
  ASSERT_TRUE(registry.OpenKey(kHatcheryKey)->SetStringValue(kEggOrderValue, "000000"));
  EXPECT_EQ(prefix->Query(kHatcheryKey, "Eggstra", "/reg:64"), "000000");
  EXPECT_FALSE(prefix->Reg({"query", "HKLM\\" + std::string(kHatcheryKey), "/reg:32"}))
      << "the 32-bit view gained a key";
}

TEST_F(RealWinePrefix, QuotesBackslashesPercentsAndSpacesReadBackExactly) {
  // Written into system.reg by our own escaping with no server running, and through Wine's
  // `reg` with one: either way Wine must read back exactly these bytes.
  const std::string name = R"(Say "100%" \ )";
  const std::string value = R"(C:\Program Files\"Creatures" 100% %PATH% \\ \" end\)";
  Register("/reg:32");
  for (const bool running : {false, true}) {
    if (running) prefix->StartServer();
    WinePrefixRegistry registry(prefix->path(),
                                WinePrefixRegistry::Options(files::HostFileSystem()));
    auto key = registry.OpenKey(kHatcheryKey);
    ASSERT_TRUE(key);
    ASSERT_TRUE(key->SetStringValue(name, value + std::to_string(running))) << running;
    EXPECT_EQ(prefix->Query(kHatcheryKey, name), value + std::to_string(running)) << running;
    prefix->StopServer();
  }
}

TEST_F(RealWinePrefix, AnotherUsersRunningServerIsReportedNotMissed) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to hand the prefix to another user";
  Register("/reg:32");
  const unsigned other = 4321;
  prefix->GiveTo(other);
  prefix->StartServerAs(other);
  const std::string before = ReadText(prefix->systemReg());
  WinePrefixRegistry registry(prefix->path(), WinePrefixRegistry::Options(files::HostFileSystem()));
  auto key = registry.OpenKey(kHatcheryKey);
  ASSERT_TRUE(key);
  EXPECT_EQ(registry.ServerState(), wine::ServerState::kRunning);
  EXPECT_FALSE(key->SetStringValue(kEggOrderValue, "111111"))
      << "Wine runs a prefix only for its owner";
  EXPECT_EQ(ReadText(prefix->systemReg()), before);
}

}  // namespace
}  // namespace quillary
