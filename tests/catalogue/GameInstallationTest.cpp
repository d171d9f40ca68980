/*
 * Checks how an installed game is found from registry values and folders, using an in-memory
 * registry and disk so that nothing on the machine matters. FindGameRegistration picks the key
 * that names the game and reads its directories; FindHatcheryKey looks for the Hatchery that goes
 * with a release; FindInstallations applies the search to several places, each with its own
 * registry. The table tests build a new registry for each case, so no key is left over from the
 * case before. The last test covers the building of genome file paths from identifiers.
 */
#include "catalogue/GameInstallation.h"

#include <gtest/gtest.h>

#include "catalogue/Installations.h"
#include "testing/MemoryFileSystem.h"
#include "testing/MemoryRegistry.h"

namespace quillary {
namespace {

constexpr RegistryRoot kMachine = RegistryRoot::kLocalMachine;
constexpr RegistryRoot kUser = RegistryRoot::kCurrentUser;

class GameInstallationTest : public ::testing::Test {
 protected:
  MemoryRegistry registry;
  files::MemoryFileSystem disk;
  // Searches anew on each call, so a test can change the registry or the disk between two calls
  // and see the effect.
  std::optional<GameRegistration> Find() { return FindGameRegistration(registry, disk); }
};

TEST_F(GameInstallationTest, LookupOpensReadsAndClosesTheKey) {
  EXPECT_FALSE(Find());
  registry.SetValue(kGameKey, kMainDirectoryValue, "/games/creatures/");
  auto game = Find();
  ASSERT_TRUE(game);
  EXPECT_EQ(game->release, GameRelease::k1996);
  EXPECT_EQ(game->directories.mainDirectory, "/games/creatures/");
  EXPECT_EQ(game->directories.geneticsDirectory, "") << "no Genetics folder there";
  registry.SetValue(kGameKey, kGeneticsDirectoryValue, "/games/genes/");
  EXPECT_EQ(Find()->directories.geneticsDirectory, "/games/genes/");
  // Covers the first lookup too, which found nothing: a key that was opened has to be closed on
  // every way out.
  EXPECT_EQ(registry.openCount, registry.closeCount);
}

// Which key names the game, of both releases under both roots: the 1996 key before the current
// release's, HKEY_LOCAL_MACHINE before HKEY_CURRENT_USER, and only a key with a main directory.
TEST_F(GameInstallationTest, TheFirstKeyWithAMainDirectoryNamesTheGame) {
  struct Registered {
    RegistryRoot root;
    std::string_view key;
    std::string mainDirectory;
  };
  struct Case {
    const char* what;
    std::vector<Registered> keys;
    // The key expected to be chosen, root and path together, since the same path can exist under
    // both roots.
    std::optional<RegistryKeyPath> found;
  };
  const RegistryKeyPath old1996{kMachine, std::string(kGameKey)};
  const RegistryKeyPath current{kMachine, std::string(kAlbianYearsGameKey)};
  const RegistryKeyPath currentForTheUser{kUser, std::string(kAlbianYearsGameKey)};
  // The root counts before the release: in "the machine's first" the current release's key under
  // the machine beats the 1996 key under the user. Within one root the 1996 key wins, as "both
  // releases" shows, where it is registered last so that the order of insertion cannot be what
  // decides.
  const std::vector<Case> cases = {
      {"1996 only", {{kMachine, kGameKey, "/a/"}}, old1996},
      {"current only", {{kMachine, kAlbianYearsGameKey, "/b/"}}, current},
      {"current for the user", {{kUser, kAlbianYearsGameKey, "/c/"}}, currentForTheUser},
      {"both releases",
       {{kMachine, kAlbianYearsGameKey, "/b/"}, {kMachine, kGameKey, "/a/"}},
       old1996},
      {"the machine's first",
       {{kUser, kGameKey, "/c/"}, {kMachine, kAlbianYearsGameKey, "/b/"}},
       current},
      {"a key without a main directory",
       {{kMachine, kGameKey, ""}, {kUser, kAlbianYearsGameKey, "/c/"}},
       currentForTheUser},
      {"the 1996 key for the user",
       {{kUser, kGameKey, "/d/"}},
       RegistryKeyPath{kUser, std::string(kGameKey)}},
  };
  for (const auto& c : cases) {
    MemoryRegistry keys;
    for (const auto& k : c.keys) {
      // The key is added even when it gets no value, which makes the case of a key that exists but
      // has no main directory. The search must go on past it.
      keys.AddKey(k.root, k.key);
      if (!k.mainDirectory.empty())
        keys.SetValue(k.root, k.key, kMainDirectoryValue, k.mainDirectory);
    }
    const auto game = FindGameRegistration(keys, disk);
    ASSERT_EQ(game.has_value(), c.found.has_value()) << c.what;
    if (!game) continue;
    EXPECT_EQ(game->gameKey, *c.found) << c.what;
    EXPECT_EQ(game->release,
              c.found->path == kGameKey ? GameRelease::k1996 : GameRelease::kAlbianYears)
        << c.what;
  }
}

TEST_F(GameInstallationTest, GeneticsFolderOfTheMainDirectoryWhenNoneIsRegistered) {
  registry.SetValue(RegistryRoot::kCurrentUser, kAlbianYearsGameKey, kMainDirectoryValue,
                    "/steam/Creatures The Albian Years/");
  EXPECT_EQ(Find()->directories.geneticsDirectory, "") << "no folder, no genetics directory";
  // Adding the file also brings its folder into being, and that is all the lookup needs. The
  // folder is returned as spelled on the disk, in small letters, with a separator at the end.
  disk.AddFile("/steam/Creatures The Albian Years/genetics/norn.gen", "genome");
  EXPECT_EQ(Find()->directories.geneticsDirectory,
            "/steam/Creatures The Albian Years/genetics" + std::string(1, files::kSeparator))
      << "found whatever its case";
  // A value too long for the buffer reads empty, as a missing one.
  registry.SetValue(RegistryRoot::kCurrentUser, kAlbianYearsGameKey, kGeneticsDirectoryValue,
                    std::string(260, 'g'));
  EXPECT_EQ(Find()->directories.geneticsDirectory,
            "/steam/Creatures The Albian Years/genetics" + std::string(1, files::kSeparator));
  // This folder was never put on the disk: a registered directory is taken as it stands, and the
  // folder below the main directory is only the fallback.
  registry.SetValue(RegistryRoot::kCurrentUser, kAlbianYearsGameKey, kGeneticsDirectoryValue,
                    "/elsewhere/");
  EXPECT_EQ(Find()->directories.geneticsDirectory, "/elsewhere/") << "the registered one wins";
}

TEST_F(GameInstallationTest, HatcheryKeyOfEachRelease) {
  const std::string hatchery = std::string(kAlbianYearsKeys) + "\\Hatchery\\1.0";
  struct Value {
    RegistryRoot root;
    std::string key;
    // Whether the key is given the value by which the current release's Hatchery is recognised.
    bool eggstra;
  };
  struct Case {
    const char* what;
    GameRelease release;
    std::vector<Value> keys;
    std::optional<RegistryKeyPath> found;
  };
  // For the 1996 release the existence of kHatcheryKey under either root is enough. For the
  // current release the search goes down from kAlbianYearsKeys and needs two things together: a
  // key on the path whose name starts with "Hatchery" in any case, and the value kEggOrderValue.
  // Cases lacking either one find nothing. In "the shallowest first" the deeper key is added
  // first, so depth decides and not insertion. The last case shows that the 1996 key, though
  // without the value, comes before a complete current one.
  const std::vector<Case> cases = {
      {"none", GameRelease::kAlbianYears, {}, std::nullopt},
      {"1996",
       GameRelease::k1996,
       {{kMachine, std::string(kHatcheryKey), false}},
       RegistryKeyPath{kMachine, std::string(kHatcheryKey)}},
      {"1996 for the user",
       GameRelease::k1996,
       {{kUser, std::string(kHatcheryKey), false}},
       RegistryKeyPath{kUser, std::string(kHatcheryKey)}},
      {"the current release's is not the 1996 Hatchery's",
       GameRelease::k1996,
       {{kMachine, hatchery, true}},
       std::nullopt},
      {"current",
       GameRelease::kAlbianYears,
       {{kMachine, hatchery, true}},
       RegistryKeyPath{kMachine, hatchery}},
      {"current for the user",
       GameRelease::kAlbianYears,
       {{kUser, hatchery, true}},
       RegistryKeyPath{kUser, hatchery}},
      {"a Hatchery key without the value",
       GameRelease::kAlbianYears,
       {{kMachine, hatchery, false}},
       std::nullopt},
      {"the value, but not below a Hatchery key",
       GameRelease::kAlbianYears,
       {{kMachine, std::string(kAlbianYearsKeys) + "\\Eggs\\1.0", true}},
       std::nullopt},
      {"any name starting Hatchery, any case, at the key itself",
       GameRelease::kAlbianYears,
       {{kMachine, std::string(kAlbianYearsKeys) + "\\HATCHERY Settings", true}},
       RegistryKeyPath{kMachine, std::string(kAlbianYearsKeys) + "\\HATCHERY Settings"}},
      {"the shallowest first",
       GameRelease::kAlbianYears,
       {{kMachine, hatchery + "\\deeper", true}, {kMachine, hatchery, true}},
       RegistryKeyPath{kMachine, hatchery}},
      {"the 1996 Hatchery's first",
       GameRelease::kAlbianYears,
       {{kMachine, hatchery, true}, {kMachine, std::string(kHatcheryKey), false}},
       RegistryKeyPath{kMachine, std::string(kHatcheryKey)}},
  };
  for (const auto& c : cases) {
    MemoryRegistry keys;
    for (const auto& k : c.keys) {
      keys.AddKey(k.root, k.key);
      if (k.eggstra) keys.SetValue(k.root, k.key, kEggOrderValue, "xxxxxx");
    }
    EXPECT_EQ(FindHatcheryKey(keys, c.release), c.found) << c.what;
    // The values set up above are not counted among the writes, so an entry here could only come
    // from the search, which has to leave the registry as it was.
    EXPECT_TRUE(keys.writes().empty()) << c.what;
  }
}

TEST_F(GameInstallationTest, InstallationsAreThePlacesThatHoldTheGame) {
  std::vector<InstallationPlace> places;
  // The first place gets an empty registry and must drop out, while the other two keep their
  // order. Their prefixes become "/prefix/second/" and "/prefix/third/".
  for (const char* main : {"", "/second/", "/third/"}) {
    auto keys = std::make_unique<MemoryRegistry>();
    if (*main) keys->SetValue(kUser, kAlbianYearsGameKey, kMainDirectoryValue, main);
    places.push_back({InstallationKind::kBottles, std::string("/prefix") + main, std::move(keys)});
  }
  const auto found = FindInstallations(std::move(places), disk);
  ASSERT_EQ(found.size(), 2u);
  EXPECT_EQ(found[0].game.directories.mainDirectory, "/second/");
  EXPECT_EQ(found[1].prefix, "/prefix/third/");
  // The places are asked for without the closing slash that the stored paths have, so the
  // comparison must not depend on it. The result points into found and is valid only as long as
  // that vector is.
  EXPECT_EQ(FindInstallationAt(found, "/prefix/third"), &found[1]) << "by its prefix";
  EXPECT_EQ(FindInstallationAt(found, "/second"), &found[0]) << "by its main directory";
  // The place with this prefix had no game, and being the beginning of the other two prefixes is
  // not a match.
  EXPECT_EQ(FindInstallationAt(found, "/prefix"), nullptr);
  EXPECT_EQ(KindName(found[0].kind), "bottles");
}

TEST(GameInstallation, GenomeFileNames) {
  struct Case {
    std::string id;
    std::optional<std::string> path;
  };
  // An identifier becomes a file name, so whatever could lead out of the folder or is no plain
  // name gives no path: both kinds of slash, a colon, control characters including 0x7f, and "."
  // and ".." themselves. Dots as such are allowed, as "..." and "a.b" show, and an empty
  // identifier gives "/g/.gen".
  const std::vector<Case> cases = {
      {"1ABC", "/g/1ABC.gen"}, {"Gren", "/g/Gren.gen"}, {"", "/g/.gen"},
      {"...", "/g/....gen"},   {"a.b", "/g/a.b.gen"},   {".", std::nullopt},
      {"..", std::nullopt},    {"../x", std::nullopt},  {"a/b", std::nullopt},
      {"a\\b", std::nullopt},  {"C:x", std::nullopt},   {"a\tb", std::nullopt},
      {"\x7f", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(GenomeFilePath("/g/", c.id), c.path) << c.id;
  EXPECT_EQ(EggGenomePath("/g/", EggParent::kMother, 3), "/g/mum3.gen");
  EXPECT_EQ(EggGenomePath("/g/", EggParent::kFather, 6), "/g/dad6.gen");
}

}  // namespace
}  // namespace quillary
