// The egg clinic in a real window (under Xvfb when run by ctest) on a prefix that Wine made,
// laying an egg where something is wrong: what Wine reads in "Eggstra" afterwards, and what the
// player saw in the message boxes.
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QApplication>
#include <QCheckBox>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <cstdlib>
#include <functional>

#include "catalogue/GameInstallation.h"
#include "clinic/EggOrder.h"
#include "platform/wine/WinePrefixRegistry.h"
#include "qt/ShellPrompts.h"
#include "qt/resources/ResourceIds.h"
#include "shell/CEggClinicDlg.h"
#include "support/FileText.h"
#include "support/RealWine.h"
#include "testing/Catalogue.h"

namespace quillary {
namespace {

namespace fs = std::filesystem;
using namespace quillary::resources;

constexpr const char* kPendingOrder = "0xx1xx";
constexpr const char* kNothingLaid =
    "No egg will be created; the Hatchery's egg order is as it was.";

// A folder that nobody may write to, root included: root ignores permissions, so for root it
// is a read-only bind mount of itself (in the mount namespace of its own that ctest gives this
// program). Undone when destroyed.
class ReadOnlyFolder {
 public:
  explicit ReadOnlyFolder(const fs::path& folder) : folder_(folder) {
    if (::geteuid() != 0) {
      fs::permissions(folder_, fs::perms::owner_read | fs::perms::owner_exec);
      made_ = true;
    } else if (std::getenv("QUILLARY_PRIVATE_MOUNTS")) {
      made_ = ::mount(folder_.c_str(), folder_.c_str(), nullptr, MS_BIND, nullptr) == 0;
      mounted_ = made_;
      made_ = made_ && ::mount(nullptr, folder_.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY,
                               nullptr) == 0;
    }
  }
  ~ReadOnlyFolder() {
    if (mounted_) ::umount(folder_.c_str());
    if (::geteuid() != 0) fs::permissions(folder_, fs::perms::owner_all);
  }
  bool made() const { return made_; }

 private:
  fs::path folder_;
  bool made_ = false, mounted_ = false;
};

class ClinicWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto templatePrefix = support::WineTemplatePrefix();
    if (!templatePrefix) GTEST_SKIP() << "wine is not installed";
    prefix.emplace(*templatePrefix);
    // The game and its Hatchery as a 32-bit installer registers them, with an order given
    // earlier whose eggs have not hatched yet.
    ASSERT_TRUE(prefix->Reg({"add", "HKLM\\" + std::string(kHatcheryKey), "/v", "Eggstra", "/t",
                             "REG_SZ", "/d", kPendingOrder, "/f", "/reg:32"}));
    prefix->StopServer();
    genetics = prefix->path() / "drive_c" / "Creatures" / "Genetics";
    fs::create_directories(genetics);
    support::WriteText(genetics / "1CAR.gen", "cara");
    support::WriteText(genetics / "3ANW.gen", "anwen");
  }

  // Ticks egg 1 (a male, both parents anwen, the lists' selection) in the clinic's window and
  // presses Lay Eggs,
  // closing each message box the player is shown and keeping its text.
  std::vector<std::string> LayEggOne() {
    WinePrefixRegistry registry(prefix->path(),
                                WinePrefixRegistry::Options(files::HostFileSystem()));
    qt::QtShellPrompts prompts;
    CEggClinicDlg clinic(registry,
                         RegistryKeyPath{RegistryRoot::kLocalMachine, std::string(kHatcheryKey)},
                         files::HostFileSystem(), prompts);
    clinic.m_pFirstCreature = catalogue.head;
    clinic.m_szGeneticsDir = genetics.string() + "/";
    clinic.OnInitDialog();
    clinic.show();
    qobject_cast<QCheckBox*>(clinic.GetDlgItem(SlotCheckBox(1)))->click();
    std::vector<std::string> seen;
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&] {
      if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
        seen.push_back(box->text().toStdString());
        box->accept();
      }
    });
    closer.start(20);
    qobject_cast<QPushButton*>(clinic.GetDlgItem(kOk))->click();
    return seen;
  }
  std::string Eggstra() const {
    return prefix->Query(kHatcheryKey, "Eggstra").value_or("(no value)");
  }

  std::optional<support::WinePrefixCopy> prefix;
  fs::path genetics;
  // Cara's and anwen's genomes are in the folder; the lists hold anwen first.
  support::Catalogue catalogue{{{"Cara", "1CAR", "", ""}, {"anwen", "3ANW", "", ""}}};
};

const std::string kNotCopied =
    "Egg 1 could not be prepared: the parents' genome files could not be copied into the "
    "Genetics folder. ";

TEST_F(ClinicWindow, ReadOnlyGeneticsFolder) {
  ReadOnlyFolder readOnly(genetics);
  if (!readOnly.made()) GTEST_SKIP() << "no read-only folder can be made here";
  const auto seen = LayEggOne();
  ASSERT_EQ(seen.size(), 1u);
  // "Read-only file system" for root's read-only mount, "Permission denied" for anyone else.
  EXPECT_TRUE(seen[0].starts_with(kNotCopied + "Could not write " +
                                  (genetics / "mum1.gen").string() + ": "))
      << seen[0];
  EXPECT_TRUE(seen[0].ends_with(".\n" + std::string(kNothingLaid))) << seen[0];
  EXPECT_EQ(Eggstra(), kPendingOrder);
}

TEST_F(ClinicWindow, MissingHatcheryKey) {
  ASSERT_TRUE(prefix->Reg({"delete", "HKLM\\" + std::string(kHatcheryKey), "/f", "/reg:32"}));
  prefix->StopServer();
  const auto seen = LayEggOne();
  EXPECT_EQ(seen,
            std::vector<std::string>{
                "The Hatchery could not be given the egg order: its registry key is missing.\n" +
                std::string(kNothingLaid)});
  EXPECT_EQ(Eggstra(), "(no value)");
  EXPECT_FALSE(fs::exists(genetics / "mum1.gen")) << "nothing copied for no Hatchery";
}

TEST_F(ClinicWindow, MumOneADirectoryAndDadOneOldBytes) {
  fs::create_directory(genetics / "mum1.gen");
  support::WriteText(genetics / "dad1.gen", "old bytes");
  const auto seen = LayEggOne();
  EXPECT_EQ(seen, std::vector<std::string>{kNotCopied + "Could not replace " +
                                           (genetics / "mum1.gen").string() +
                                           ": not a regular file.\n" + kNothingLaid});
  EXPECT_EQ(Eggstra(), kPendingOrder);
  EXPECT_EQ(support::ReadText(genetics / "dad1.gen"), "old bytes") << "the pair, or nothing";
  EXPECT_TRUE(fs::is_directory(genetics / "mum1.gen"));
}

TEST_F(ClinicWindow, ReadOnlySourceLaysAndLaysAgain) {
  fs::permissions(genetics / "3ANW.gen",
                  fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  const mode_t mask = ::umask(0);
  ::umask(mask);
  for (int lay = 0; lay < 2; ++lay) {
    EXPECT_EQ(LayEggOne(), std::vector<std::string>{std::string(kEggNotice)}) << lay;
    EXPECT_EQ(Eggstra(), "0xxxxx") << lay;
    EXPECT_EQ(support::ReadText(genetics / "mum1.gen"), "anwen");
    struct stat st {};
    ::stat((genetics / "mum1.gen").c_str(), &st);
    EXPECT_EQ(st.st_mode & 0777, 0666u & ~mask) << "the folder's usual mode, not the source's";
  }
}

}  // namespace
}  // namespace quillary

int main(int argc, char** argv) {
  // A real window when there is a display (Xvfb's, under ctest), else one drawn off screen.
  if (!std::getenv("DISPLAY")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
