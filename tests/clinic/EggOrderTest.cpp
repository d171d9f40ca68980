/*
 * Drives LayEggs against an in-memory disk and registry and checks three results together: the
 * genome files left in the genetics folder, the order string held by the Hatchery value, and the
 * messages shown to the player. One world object owns the disk, the registry, the prompts and
 * three linked creatures, with a recording layer over the disk. Tests fill egg slots, lay them,
 * then read the state back. The registry starts with a pending order, so an untouched value can be
 * told from a rewritten one. The closing tests cover parent candidates, refusal texts and slot
 * enabling.
 */
#include "clinic/EggOrder.h"

#include <gtest/gtest.h>

#include <functional>

#include "catalogue/GameInstallation.h"
#include "clinic/EggClinicRules.h"
#include "testing/Catalogue.h"
#include "testing/ForwardingFileSystem.h"
#include "testing/MemoryFileSystem.h"
#include "testing/MemoryRegistry.h"

namespace quillary {
namespace {

// Another file system with every copy written down, by file names, in the order it was made.
class RecordingFiles final : public files::ForwardingFileSystem {
 public:
  using ForwardingFileSystem::ForwardingFileSystem;
  std::vector<std::pair<std::string, std::string>> copies;  // source and target
  std::vector<files::FileResult<>> CopyFileGroupsReplacing(
      const std::vector<std::vector<files::FileCopy>>& groups) override {
    // Recorded before forwarding, so the list holds the copies asked for, including those that
    // then fail. An empty list therefore means that no copy was even tried. The grouping into
    // pairs is not kept.
    for (const auto& group : groups)
      for (const auto& copy : group) copies.emplace_back(Name(copy.source), Name(copy.target));
    return inner_.CopyFileGroupsReplacing(groups);
  }

 private:
  static std::string Name(const std::string& path) {
    // For "/game/Genetics/mum1.gen" the last separator is at 14, so the name starts at 15. Without
    // a separator, npos + 1 wraps to 0 and the whole string is kept.
    return path.substr(path.find_last_of("/\\") + 1);
  }
};

class RecordingPrompts final : public EggOrderPrompts {
 public:
  std::vector<std::string> messages;
  std::function<void()> onNotice;  // runs while the notice is up
  void ShowMessage(std::string_view text) override {
    messages.emplace_back(text);
    // The text is already recorded when the hook runs. An empty std::function would throw when
    // called, hence the second test.
    if (text == kEggNotice && onNotice) onNotice();
  }
};

// An order given earlier whose eggs have not hatched yet.
constexpr const char* kPendingOrder = "0xx1xx";
// The closing sentence of the messages in which no egg at all could be ordered.
constexpr const char* kNothingLaid =
    "No egg will be created; the Hatchery's egg order is as it was.";

// A game with its Hatchery key and a genetics folder of three genomes and Grendel's.
struct ClinicWorld {
  // Members are initialised in the order declared, and later ones lean on earlier ones: files
  // wraps disk, copies refers into files, genetics is built from geneticsDir, and the creature
  // pointers lead into catalogue. Keep that order when adding or moving members.
  files::MemoryFileSystem disk;
  RecordingFiles files{disk};
  std::vector<std::pair<std::string, std::string>>& copies = files.copies;
  const std::string geneticsDir = "/game/Genetics";
  // Ends with the separator because file names are appended to it directly; geneticsDir, without
  // it, names the folder itself when a test makes it read-only.
  std::string genetics = geneticsDir + "/";
  MemoryRegistry registry;
  std::optional<RegistryKeyPath> hatchery =
      RegistryKeyPath{RegistryRoot::kLocalMachine, std::string(kHatcheryKey)};
  RecordingPrompts prompts;
  support::Catalogue catalogue{{{"Alba", "1ALB", "mum1", "dad1"},
                                {"Bran", "2BRN", "mum1", "dad1"},
                                {"Cerys", "3CRS", "mum2", "dad2"}}};
  const CreatureRecord* alba = catalogue.head;
  const CreatureRecord* bran = alba->pNext;
  const CreatureRecord* cerys = bran->pNext;

  ClinicWorld() {
    // Seeding through SetValue does not count as a write: the first test expects writes() to be
    // empty after this has run.
    registry.SetValue(kHatcheryKey, kEggOrderValue, kPendingOrder);
    WriteGenome("1ALB.gen", "alba");
    WriteGenome("2BRN.GEN", "bran");  // another case, as Windows leaves some
    WriteGenome("3CRS.gen", "cerys");
    WriteGenome("Gren.gen", "grendel");
  }

  void WriteGenome(const std::string& name, std::string content) {
    disk.AddFile(genetics + name, std::move(content));
  }
  // Passes the world's own registry and key. Tests that need another registry, another key or none
  // call LayEggs directly.
  EggOrderOutcome Lay(const std::array<EggSlot, kEggSlots>& eggs) {
    return LayEggs(eggs, genetics, registry, hatchery, prompts, files);
  }
  // A missing value becomes a readable text, so a test can compare for absence with the same
  // EXPECT_EQ as for content.
  std::string Eggstra() {
    const std::string* value = registry.Value(kHatcheryKey, kEggOrderValue);
    return value ? *value : "(no value)";
  }
  // The lookup is exact in case, unlike the search for genomes: after a copy onto MUM2.gen, asking
  // for mum2.gen gives "(no file)".
  std::string Genome(const std::string& name) {
    return disk.Content(genetics + name).value_or("(no file)");
  }
};

// GoogleTest builds a new fixture for each test, so no test sees another's files or messages. The
// world is a separate struct so that a table of cases can build one for each case.
class EggOrderTest : public ::testing::Test, protected ClinicWorld {};

TEST_F(EggOrderTest, NoSlotSetCopiesNothingAndLeavesTheRegistryAlone) {
  const auto outcome = Lay({});
  EXPECT_EQ(outcome.order, "xxxxxx");
  EXPECT_TRUE(copies.empty());
  EXPECT_TRUE(prompts.messages.empty());
  EXPECT_TRUE(registry.writes().empty());
}

TEST_F(EggOrderTest, OnlySlotThreeFemale) {
  std::array<EggSlot, kEggSlots> eggs{};
  // Index 2 is slot 3. The second member is the father and the third the mother: cerys ends up in
  // mum3.gen and bran in dad3.gen. A female egg is written as 1 in the third place of the order.
  eggs[2] = {true, bran, cerys, EggGender::kFemale};
  // The notice comes once the order has reached the Hatchery.
  prompts.onNotice = [this] { EXPECT_EQ(Eggstra(), "xx1xxx"); };
  const auto outcome = Lay(eggs);
  EXPECT_EQ(outcome.order, "xx1xxx");
  EXPECT_EQ(Genome("mum3.gen"), "cerys");
  EXPECT_EQ(Genome("dad3.gen"), "bran");
  EXPECT_EQ(prompts.messages, std::vector<std::string>{std::string(kEggNotice)});
  // The new order replaces the pending "0xx1xx" whole; the two are not merged, so the eggs of
  // slots 1 and 4 are gone from it.
  EXPECT_EQ(Eggstra(), "xx1xxx");
  EXPECT_TRUE(outcome.orderGiven);
}

TEST_F(EggOrderTest, AllSixWithTheDefaultGendersCopyMotherThenFatherInSlotOrder) {
  std::array<EggSlot, kEggSlots> eggs{};
  // DefaultGender takes the slot number from 1, the array an index from 0. Odd slots are male,
  // written 0, and even ones female, written 1, which gives "010101".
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
  WriteGenome("MUM2.gen", "stale");
  WriteGenome("mum5.gen", "other slot");
  std::array<EggSlot, kEggSlots> eggs{};
  // One source file goes to two targets, mum2.gen and dad2.gen, so the same genome must be
  // readable twice in one pair.
  eggs[1] = {true, bran, bran, EggGender::kMale};
  EXPECT_EQ(Lay(eggs).order, "x0xxxx");
  EXPECT_EQ(Genome("MUM2.gen"), "bran") << "replaced under its own name, never doubled";
  EXPECT_EQ(Genome("mum2.gen"), "(no file)");
  EXPECT_EQ(Genome("dad2.gen"), "bran");
  EXPECT_EQ(Genome("mum5.gen"), "other slot");
}

TEST_F(EggOrderTest, FailedCopyLeavesTheEggOutAndTellsThePlayer) {
  disk.RemoveFile(genetics + "3CRS.gen");  // removed since the clinic opened
  WriteGenome("mum1.gen", "earlier order");
  std::array<EggSlot, kEggSlots> eggs{};
  // Cerys is the mother here, so the missing file stops the first copy of the pair. Alba's file
  // exists, which makes the absence of dad1.gen a result of the pairing and not of a second
  // missing source.
  eggs[0] = {true, alba, cerys, EggGender::kMale};
  eggs[3] = {true, alba, bran, EggGender::kFemale};
  const auto outcome = Lay(eggs);
  EXPECT_EQ(outcome.order, "xxx1xx");
  // Holds slot numbers as the player sees them, from 1, not array indices.
  EXPECT_EQ(outcome.notPrepared, std::vector<int>{1});
  EXPECT_EQ(Genome("mum1.gen"), "earlier order") << "the failed copy left the old file whole";
  EXPECT_EQ(Genome("dad1.gen"), "(no file)") << "nor was its partner copied";
  EXPECT_EQ(prompts.messages,
            std::vector<std::string>{
                "Egg 1 could not be prepared: the parents' genome files could not be copied into "
                "the Genetics folder. Could not copy /game/Genetics/3CRS.gen: No such file or "
                "directory.\nEgg 4 will now be created in the Hatchery."})
      << "no notice: not every egg was prepared";
  EXPECT_EQ(Eggstra(), "xxx1xx");
}

TEST_F(EggOrderTest, ReadOnlyTargetIsAFailedCopy) {
  WriteGenome("dad2.gen", "kept");
  disk.SetReadOnly(genetics + "dad2.gen", true);
  std::array<EggSlot, kEggSlots> eggs{};
  eggs[1] = {true, bran, alba, EggGender::kMale};
  const auto outcome = Lay(eggs);
  // The returned order has an x for the failed slot. With no other egg in it, it is not written,
  // since writing "xxxxxx" would wipe the pending order.
  EXPECT_EQ(outcome.order, "xxxxxx");
  EXPECT_EQ(outcome.notPrepared, std::vector<int>{2});
  EXPECT_EQ(Genome("dad2.gen"), "kept");
  EXPECT_EQ(Eggstra(), kPendingOrder) << "nothing prepared, nothing written";
}

TEST_F(EggOrderTest, SlotWithoutParentsIsLeftOut) {
  std::array<EggSlot, kEggSlots> eggs{};
  eggs[1] = {true, nullptr, nullptr, EggGender::kFemale};
  eggs[4] = {true, nullptr, nullptr, EggGender::kMale};
  const auto outcome = Lay(eggs);
  EXPECT_EQ(outcome.order, "xxxxxx");
  // Failed attempts are recorded too, so this shows that slots without parents are dropped before
  // the file system is asked for anything.
  EXPECT_TRUE(copies.empty());
  EXPECT_EQ(prompts.messages,
            std::vector<std::string>{"Eggs 2 and 5 could not be prepared: there is no creature "
                                     "with a genome file to choose as a parent.\n" +
                                     std::string(kNothingLaid)});
  EXPECT_EQ(Eggstra(), kPendingOrder);
}

// The failures a player meets, each with what the Hatchery holds afterwards and what the player
// was told.
TEST_F(EggOrderTest, FailuresKeepThePendingOrderAndSayWhy) {
  struct Case {
    const char* what;
    std::function<void(ClinicWorld&)> arrange;
    // Lays against an empty registry instead of the world's own.
    bool withoutTheKey;
    const char* eggstra;
    std::string message;
  };
  const std::string replaced =
      "Egg 1 could not be prepared: the parents' genome files could not "
      "be copied into the Genetics folder. ";
  const std::vector<Case> cases = {
      {"a read-only genetics folder",
       [](ClinicWorld& t) { t.disk.SetReadOnly(t.geneticsDir, true); }, false, kPendingOrder,
       replaced + "Could not write /game/Genetics/mum1.gen: Permission denied.\n" + kNothingLaid},
      {"a missing Hatchery key", [](ClinicWorld&) {}, true, "(no value)",
       "The Hatchery could not be given the egg order: its registry key is missing.\n" +
           std::string(kNothingLaid)},
      {"mum1.gen a directory, dad1.gen old bytes",
       [](ClinicWorld& t) {
         // A directory under the target's name cannot be replaced by a file, so the mother's copy
         // fails while dad1.gen on its own could have been overwritten.
         t.disk.AddDirectory(t.genetics + "mum1.gen");
         t.WriteGenome("dad1.gen", "old bytes");
       },
       false, kPendingOrder,
       replaced + "Could not replace /game/Genetics/mum1.gen: not a regular file.\n" +
           kNothingLaid},
  };
  for (const auto& c : cases) {
    // A new world for each case keeps one case's read-only folder or stray directory out of the
    // next.
    ClinicWorld t;
    c.arrange(t);
    MemoryRegistry withoutTheKey;
    std::array<EggSlot, kEggSlots> eggs{};
    eggs[0] = {true, t.bran, t.alba, EggGender::kMale};
    // Both arms are lvalues of the same type, so the conditional yields the chosen registry itself
    // and not a copy; a write would be visible in the checks below.
    const auto outcome = LayEggs(eggs, t.genetics, c.withoutTheKey ? withoutTheKey : t.registry,
                                 t.hatchery, t.prompts, t.files);
    EXPECT_EQ(c.withoutTheKey ? (withoutTheKey.Value(kHatcheryKey, kEggOrderValue)
                                     ? *withoutTheKey.Value(kHatcheryKey, kEggOrderValue)
                                     : "(no value)")
                              : t.Eggstra(),
              c.eggstra)
        << c.what;
    EXPECT_EQ(t.prompts.messages, std::vector<std::string>{c.message}) << c.what;
    EXPECT_FALSE(outcome.orderGiven) << c.what;
    // Holds for the missing key as well: no genome copy is left behind when the order cannot be
    // given. A directory of that name also reads as no file.
    EXPECT_EQ(t.Genome("mum1.gen"), "(no file)") << c.what;
    if (std::string(c.what).starts_with("mum1.gen")) {
      EXPECT_EQ(t.Genome("dad1.gen"), "old bytes") << "the pair is replaced together or not at all";
    }
    EXPECT_TRUE(withoutTheKey.writes().empty()) << c.what << ": no key is created";
  }
}

// The installation's own Hatchery key, wherever it is; none at all; and a write the registry
// refused, with its reason.
TEST_F(EggOrderTest, TheInstallationsOwnHatcheryKeyAndWhyAWriteFailed) {
  std::array<EggSlot, kEggSlots> eggs{};
  eggs[0] = {true, alba, bran, EggGender::kMale};
  const RegistryKeyPath current{RegistryRoot::kCurrentUser,
                                std::string(kAlbianYearsKeys) + "\\Hatchery\\1.0"};
  // The value must exist beforehand for the key to count as present; six x's are an order without
  // eggs.
  registry.SetValue(current.root, current.path, kEggOrderValue, "xxxxxx");
  EXPECT_TRUE(LayEggs(eggs, genetics, registry, current, prompts, files).orderGiven);
  EXPECT_EQ(*registry.Value(current.root, current.path, kEggOrderValue), "0xxxxx");
  EXPECT_EQ(Eggstra(), kPendingOrder) << "the 1996 key is left alone";

  prompts.messages.clear();
  // No key found at all is told to the player in the same words as a key that is absent from the
  // registry.
  EXPECT_FALSE(LayEggs(eggs, genetics, registry, std::nullopt, prompts, files).orderGiven);
  EXPECT_EQ(prompts.messages,
            std::vector<std::string>{
                "The Hatchery could not be given the egg order: its registry key is missing.\n" +
                std::string(kNothingLaid)});

  prompts.messages.clear();
  // The reason is placed after the colon of the message as it stands, so it starts in lower case
  // and brings its own full stop.
  registry.writeFailure = "the game is running inside a sandbox: close the game first.";
  EXPECT_FALSE(Lay(eggs).orderGiven);
  EXPECT_EQ(prompts.messages,
            std::vector<std::string>{"The Hatchery could not be given the egg order: the game is "
                                     "running inside a sandbox: close the game first.\n" +
                                     std::string(kNothingLaid)});
  EXPECT_EQ(Eggstra(), kPendingOrder);
}

TEST_F(EggOrderTest, ReadOnlySourceGivesAnOrdinaryCopy) {
  disk.SetReadOnly(genetics + "1ALB.gen", true);
  std::array<EggSlot, kEggSlots> eggs{};
  eggs[0] = {true, bran, alba, EggGender::kFemale};
  // Laying twice is the point: had the first copy inherited the source's read-only state, the
  // second lay would fail as a read-only target does.
  for (int lay = 0; lay < 2; ++lay) {
    // The second lay of the slot replaces the first's copies.
    EXPECT_EQ(Lay(eggs).order, "1xxxxx") << lay;
    EXPECT_EQ(prompts.messages.back(), kEggNotice) << lay;
  }
  EXPECT_EQ(Genome("mum1.gen"), "alba");
}

TEST_F(EggOrderTest, CandidatesAndRefusals) {
  // Genome files found whatever the case of their names; Gren.gen makes Grendel one.
  EXPECT_EQ(EggCandidates(files, catalogue.head, genetics).size(), 4u);
  disk.RemoveFile(genetics + "Gren.gen");
  const auto candidates = EggCandidates(files, catalogue.head, genetics);
  EXPECT_EQ(candidates, (std::vector<const CreatureRecord*>{alba, bran, cerys}));
  support::Catalogue escaping{{{"Sly", "../x", "", ""}}};
  // The identifier "../x" leads from the genetics folder to this file. Because it exists, the
  // empty result must come from the identifier being refused, not from a missing genome.
  disk.AddFile("/game/x.gen", "outside");
  EXPECT_TRUE(EggCandidates(files, escaping.head, genetics).empty());

  EXPECT_EQ(EggClinicRefusal(nullptr, ""), kNoNornsText);
  // Having no creatures is reported ahead of any question about the folder; nullopt, below, means
  // there is no refusal.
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
  // Four calls for each of six slots: controls of unticked slots are reported too, with false, so
  // that they are switched off and not merely left alone.
  EXPECT_EQ(order.size(), 24u);
  EXPECT_EQ(order[0], 1035);
  EXPECT_EQ(order[1], 1023);
  for (int k = 1; k <= kEggSlots; ++k)
    EXPECT_EQ(DefaultGender(k), k % 2 ? EggGender::kMale : EggGender::kFemale);
}

}  // namespace
}  // namespace quillary
