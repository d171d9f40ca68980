#include "clinic/EggOrder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "DemoInstallation.h"
#include "catalogue/GameInstallation.h"
#include "clinic/EggClinicRules.h"
#include "platform/files/FileSystem.h"
#include "platform/wine/WinePrefixRegistry.h"
#include "support/Catalogue.h"
#include "support/FileText.h"
#include "support/TempDir.h"

namespace quillary {
namespace {

namespace fs = std::filesystem;
using support::ReadText;
using support::WriteText;

// The disk, with every copy written down in the order it was made.
class RecordingFiles final : public files::FileSystem {
 public:
  std::vector<std::pair<std::string, std::string>> copies;  // file names, source and target
  using FileSystem::ReadRegularFile;
  using FileSystem::ReplaceFileContents;
  std::optional<files::DirectoryListing> ListDirectory(const std::string& path) override {
    return disk_.ListDirectory(path);
  }
  bool PathExists(const std::string& path) override { return disk_.PathExists(path); }
  std::optional<files::FileBytes> ReadRegularFile(const std::string& path,
                                                  std::size_t maxSize) override {
    return disk_.ReadRegularFile(path, maxSize);
  }
  std::optional<std::string> FindIgnoringCase(const std::string& path) override {
    return disk_.FindIgnoringCase(path);
  }
  bool CopyFileReplacing(const std::string& source, const std::string& target) override {
    copies.emplace_back(fs::path(source).filename().string(), fs::path(target).filename().string());
    return disk_.CopyFileReplacing(source, target);
  }
  bool ReplaceFileContents(const std::string& path, std::string_view content,
                           const std::function<void()>& beforeRename) override {
    return disk_.ReplaceFileContents(path, content, beforeRename);
  }

 private:
  files::FileSystem& disk_ = files::HostFileSystem();
};

class RecordingPrompts final : public EggOrderPrompts {
 public:
  std::vector<std::string> messages;
  std::function<void()> onNotice;  // runs while the notice is up
  void ShowMessage(std::string_view text) override {
    messages.emplace_back(text);
    if (text == kEggNotice && onNotice) onNotice();
  }
};

// A temporary Wine prefix as the game leaves it, with a genetics folder of three genomes.
class EggOrderTest : public ::testing::Test {
 protected:
  support::TempDir dir;
  demo::DemoPaths paths = demo::WriteDemoPrefix(dir / "prefix", {});
  std::string genetics = paths.geneticsDir.string() + "/";
  WinePrefixRegistry registry{paths.prefix};
  RecordingPrompts prompts;
  support::Catalogue catalogue{{{"Alba", "1ALB", "mum1", "dad1"},
                                {"Bran", "2BRN", "mum1", "dad1"},
                                {"Cerys", "3CRS", "mum2", "dad2"}}};
  const CreatureRecord* alba = catalogue.head;
  const CreatureRecord* bran = alba->pNext;
  const CreatureRecord* cerys = bran->pNext;
  RecordingFiles files;
  std::vector<std::pair<std::string, std::string>>& copies = files.copies;

  EggOrderTest() {
    WriteText(paths.geneticsDir / "1ALB.gen", "alba");
    WriteText(paths.geneticsDir / "2BRN.GEN", "bran");  // another case, as Windows leaves some
    WriteText(paths.geneticsDir / "3CRS.gen", "cerys");
  }

  EggOrderOutcome Lay(const std::array<EggSlot, kEggSlots>& eggs) {
    return LayEggs(eggs, genetics, registry, prompts, files);
  }
  std::string Eggstra() {
    auto key = registry.OpenKey(kHatcheryKey);
    return key ? key->QueryValue(kEggOrderValue) : "(no key)";
  }
  std::string Genome(const std::string& name) { return ReadText(paths.geneticsDir / name); }
};

TEST_F(EggOrderTest, NoSlotSetCopiesNothingAndLeavesTheRegistryAlone) {
  const std::string before = ReadText(paths.prefix / "system.reg");
  const auto outcome = Lay({});
  EXPECT_EQ(outcome.order, "xxxxxx");
  EXPECT_TRUE(copies.empty());
  EXPECT_TRUE(prompts.messages.empty());
  EXPECT_EQ(ReadText(paths.prefix / "system.reg"), before);
}

TEST_F(EggOrderTest, OnlySlotThreeFemale) {
  std::array<EggSlot, kEggSlots> eggs{};
  eggs[2] = {true, bran, cerys, EggGender::kFemale};
  // The registry is written only once the notice has been dismissed.
  prompts.onNotice = [this] { EXPECT_EQ(Eggstra(), "xxxxxx"); };
  const auto outcome = Lay(eggs);
  EXPECT_EQ(outcome.order, "xx1xxx");
  EXPECT_EQ(Genome("mum3.gen"), "cerys");
  EXPECT_EQ(Genome("dad3.gen"), "bran");
  EXPECT_EQ(prompts.messages, std::vector<std::string>{std::string(kEggNotice)});
  EXPECT_EQ(Eggstra(), "xx1xxx");
  EXPECT_TRUE(outcome.orderGiven);
}

TEST_F(EggOrderTest, AllSixWithTheDefaultGendersCopyMotherThenFatherInSlotOrder) {
  std::array<EggSlot, kEggSlots> eggs{};
  for (int k = 1; k <= kEggSlots; ++k) eggs[k - 1] = {true, alba, cerys, DefaultGender(k)};
  EXPECT_EQ(Lay(eggs).order, "010101");
  std::vector<std::string> targets;
  for (const auto& c : copies) targets.push_back(c.second);
  EXPECT_EQ(targets, (std::vector<std::string>{"mum1.gen", "dad1.gen", "mum2.gen", "dad2.gen",
                                               "mum3.gen", "dad3.gen", "mum4.gen", "dad4.gen",
                                               "mum5.gen", "dad5.gen", "mum6.gen", "dad6.gen"}));
  EXPECT_EQ(Eggstra(), "010101");
}

TEST_F(EggOrderTest, SameRecordAsBothParentsAndExistingTargetsReplaced) {
  WriteText(paths.geneticsDir / "MUM2.gen", "stale");
  WriteText(paths.geneticsDir / "mum5.gen", "other slot");
  std::array<EggSlot, kEggSlots> eggs{};
  eggs[1] = {true, bran, bran, EggGender::kMale};
  EXPECT_EQ(Lay(eggs).order, "x0xxxx");
  EXPECT_EQ(Genome("MUM2.gen"), "bran") << "replaced under its own name, never doubled";
  EXPECT_FALSE(fs::exists(paths.geneticsDir / "mum2.gen"));
  EXPECT_EQ(Genome("dad2.gen"), "bran");
  EXPECT_EQ(Genome("mum5.gen"), "other slot");
}

TEST_F(EggOrderTest, FailedCopyLeavesTheEggOutAndTellsThePlayer) {
  fs::remove(paths.geneticsDir / "3CRS.gen");  // removed since the clinic opened
  WriteText(paths.geneticsDir / "mum1.gen", "earlier order");
  std::array<EggSlot, kEggSlots> eggs{};
  eggs[0] = {true, alba, cerys, EggGender::kMale};
  eggs[3] = {true, alba, bran, EggGender::kFemale};
  const auto outcome = Lay(eggs);
  EXPECT_EQ(outcome.order, "xxx1xx");
  EXPECT_EQ(outcome.notPrepared, std::vector<int>{1});
  EXPECT_EQ(Genome("mum1.gen"), "earlier order") << "the failed copy left the old file whole";
  ASSERT_EQ(prompts.messages.size(), 2u);
  EXPECT_EQ(prompts.messages[0], kEggNotice);
  EXPECT_EQ(prompts.messages[1],
            "Egg 1 could not be prepared: the parents' genome files could not be copied into the "
            "Genetics folder.");
  EXPECT_EQ(Eggstra(), "xxx1xx");
}

TEST_F(EggOrderTest, ReadOnlyTargetIsAFailedCopy) {
  WriteText(paths.geneticsDir / "dad2.gen", "kept");
  fs::permissions(paths.geneticsDir / "dad2.gen", fs::perms::owner_read);
  std::array<EggSlot, kEggSlots> eggs{};
  eggs[1] = {true, bran, alba, EggGender::kMale};
  const auto outcome = Lay(eggs);
  EXPECT_EQ(outcome.order, "xxxxxx");
  EXPECT_EQ(outcome.notPrepared, std::vector<int>{2});
  EXPECT_EQ(Genome("dad2.gen"), "kept");
  EXPECT_EQ(fs::status(paths.geneticsDir / "dad2.gen").permissions(), fs::perms::owner_read);
}

TEST_F(EggOrderTest, SlotWithoutParentsIsLeftOut) {
  std::array<EggSlot, kEggSlots> eggs{};
  eggs[1] = {true, nullptr, nullptr, EggGender::kFemale};
  eggs[4] = {true, nullptr, nullptr, EggGender::kMale};
  const auto outcome = Lay(eggs);
  EXPECT_EQ(outcome.order, "xxxxxx");
  EXPECT_TRUE(copies.empty());
  ASSERT_EQ(prompts.messages.size(), 2u);
  EXPECT_EQ(prompts.messages[1],
            "Eggs 2 and 5 could not be prepared: there is no creature with a genome file to choose "
            "as a parent.");
}

TEST_F(EggOrderTest, HatcheryKeyMissingStillCopiesAndTellsThePlayer) {
  WriteText(paths.prefix / "system.reg", "WINE REGISTRY Version 2\n\n#arch=win64\n");
  std::array<EggSlot, kEggSlots> eggs{};
  eggs[5] = {true, alba, bran, EggGender::kFemale};
  const auto outcome = Lay(eggs);
  EXPECT_EQ(outcome.order, "xxxxx1");
  EXPECT_FALSE(outcome.orderGiven);
  EXPECT_EQ(Genome("mum6.gen"), "bran");
  ASSERT_EQ(prompts.messages.size(), 2u);
  EXPECT_EQ(prompts.messages[1],
            "The Hatchery could not be given the egg order: its registry key is missing or could "
            "not be written.");
  EXPECT_EQ(ReadText(paths.prefix / "system.reg"), "WINE REGISTRY Version 2\n\n#arch=win64\n")
      << "no key is created";
}

TEST_F(EggOrderTest, CandidatesAndRefusals) {
  // Genome files found whatever the case of their names; Gren.gen makes Grendel one.
  EXPECT_EQ(EggCandidates(files, catalogue.head, genetics).size(), 4u);
  fs::remove(paths.geneticsDir / "Gren.gen");
  const auto candidates = EggCandidates(files, catalogue.head, genetics);
  EXPECT_EQ(candidates, (std::vector<const CreatureRecord*>{alba, bran, cerys}));
  support::Catalogue escaping{{{"Sly", "../x", "", ""}}};
  WriteText(dir / "x.gen", "outside");
  EXPECT_TRUE(EggCandidates(files, escaping.head, genetics).empty());

  EXPECT_EQ(EggClinicRefusal(nullptr, ""), kNoNornsText);
  EXPECT_EQ(EggClinicRefusal(nullptr, genetics), kNoNornsText);
  EXPECT_EQ(EggClinicRefusal(catalogue.head, ""), kNoGeneticsLabText);
  EXPECT_EQ(EggClinicRefusal(catalogue.head, genetics), std::nullopt);
}

TEST(EggSlots, EnablingFollowsTheCheckBoxesAndDefaultsAlternate) {
  std::array<bool, kEggSlots> ticked{};
  ticked[2] = true;
  std::vector<int> enabled, order;
  ApplySlotEnabling(ticked, [&](int id, bool on) {
    order.push_back(id);
    if (on) enabled.push_back(id);
  });
  EXPECT_EQ(enabled, (std::vector<int>{1039, 1027, 1040, 1028}));
  EXPECT_EQ(order.size(), 24u);
  EXPECT_EQ(order[0], 1035);
  EXPECT_EQ(order[1], 1023);
  for (int k = 1; k <= kEggSlots; ++k)
    EXPECT_EQ(DefaultGender(k), k % 2 ? EggGender::kMale : EggGender::kFemale);
}

}  // namespace
}  // namespace quillary
