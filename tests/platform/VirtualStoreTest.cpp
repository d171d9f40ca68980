// Where Windows redirects the 1996 game: its VirtualStore of files and of keys, in memory.
#include "platform/virtualstore/VirtualStore.h"

#include <gtest/gtest.h>

#include "ExpFileWriter.h"
#include "catalogue/CatalogueLoad.h"
#include "catalogue/GameInstallation.h"
#include "testing/MemoryFileSystem.h"
#include "testing/MemoryRegistry.h"
#include "testing/RecordingWindow.h"

namespace quillary::virtualstore {
namespace {

const Places kPlaces{{"C:\\Program Files", "C:\\Program Files (x86)", "C:\\Windows"},
                     "C:\\Users\\Kim\\AppData\\Local\\VirtualStore"};
const std::string kGame = "C:\\Program Files (x86)\\Creatures";
const std::string kTwin =
    "C:\\Users\\Kim\\AppData\\Local\\VirtualStore\\Program Files (x86)\\Creatures";

TEST(VirtualStore, TheTwinsOfProtectedFoldersAndOfMachineKeys) {
  const std::vector<std::pair<std::string, std::optional<std::string>>> paths = {
      {kGame, kTwin},
      {"c:\\PROGRAM FILES (X86)\\Creatures", kPlaces.store + "\\PROGRAM FILES (X86)\\Creatures"},
      {"C:\\Program Files\\Creatures", kPlaces.store + "\\Program Files\\Creatures"},
      {"C:\\Windows\\Creatures", kPlaces.store + "\\Windows\\Creatures"},
      {"C:\\Program Files (x86)", kPlaces.store + "\\Program Files (x86)"},
      {"C:\\Program Files (x86) Old\\Creatures", std::nullopt},  // another folder's name
      {"D:\\Games\\Creatures", std::nullopt},
      {"\\\\server\\Program Files\\Creatures", std::nullopt},
      {"Creatures", std::nullopt},
  };
  for (const auto& [path, twin] : paths) EXPECT_EQ(TwinPath(kPlaces, path), twin) << path;
  EXPECT_EQ(TwinPath({kPlaces.protectedFolders, ""}, kGame), std::nullopt) << "no store, no twin";
  EXPECT_EQ(TwinKeyPath(kHatcheryKey),
            "Software\\Classes\\VirtualStore\\MACHINE\\SOFTWARE\\WOW6432Node\\Millennium "
            "Interactive\\Creatures\\Hatchery\\0.1");
  EXPECT_EQ(TwinKeyPath("System\\CurrentControlSet"), std::nullopt);
}

class VirtualStoreFiles : public ::testing::Test {
 protected:
  files::MemoryFileSystem disk;
  VirtualStoreFileSystem game{disk, kPlaces};
  void Export(const std::string& path, const char* genome, const char* name) {
    const auto bytes = demo::MakeExpBytes({.genomeId = genome, .name = name});
    disk.AddFile(path, std::string(bytes.begin(), bytes.end()));
  }
  std::vector<std::string> Names() {
    support::RecordingWindow window;
    auto reading = ReadCatalogue(game, kGame, window);
    std::vector<std::string> names;
    for (auto* r = reading->catalogue.get(); r; r = r->pNext) names.push_back(r->pszName);
    return names;
  }
};

TEST_F(VirtualStoreFiles, ExportsAreReadFromTheFolderAndItsTwinTheTwinsFirst) {
  Export(kGame + "\\Alba.exp", "1ALB", "Alba");
  Export(kGame + "\\Bran.exp", "2BRA", "Bran as installed");
  Export(kGame + "\\My Creatures\\Cerys.exp", "3CER", "Cerys");
  EXPECT_EQ(Names(), (std::vector<std::string>{"Cerys", "Bran as installed", "Alba", "Grendel"}));

  // What the game exported since: a file of the same name (whatever its case) in the twin is
  // the one the game sees; the twin's own files and folders are there too.
  Export(kTwin + "\\BRAN.EXP", "2BRA", "Bran as exported");
  Export(kTwin + "\\Dewi.exp", "4DEW", "Dewi");
  Export(kTwin + "\\My Creatures\\Elin.exp", "5ELI", "Elin");
  Export(kTwin + "\\New Folder\\Ffion.exp", "6FFI", "Ffion");
  auto names = Names();
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"Alba", "Bran as exported", "Cerys", "Dewi", "Elin",
                                             "Ffion", "Grendel"}));
  // Outside the protected folders nothing is overlaid.
  Export("D:\\Games\\Creatures\\Gwen.exp", "7GWE", "Gwen");
  EXPECT_FALSE(game.PathExists("D:\\Games\\Creatures\\Dewi.exp"));
  EXPECT_TRUE(game.PathExists(kGame + "\\Dewi.exp"));
}

// Opened many at once, each file is the one it is alone: the twin's where its folder has one,
// whichever folders the paths come from.
TEST_F(VirtualStoreFiles, FilesOpenedTogetherAreThoseOpenedAlone) {
  const std::string plain = kGame + "\\World", outside = "D:\\Games\\Creatures";
  Export(kGame + "\\Alba.exp", "1ALB", "Alba as installed");
  Export(kTwin + "\\Alba.exp", "1ALB", "Alba as exported");
  Export(kGame + "\\Bran.exp", "2BRA", "Bran");
  Export(plain + "\\Cerys.exp", "3CER", "Cerys");
  Export(outside + "\\Dewi.exp", "4DEW", "Dewi");
  for (const auto& folder : {kGame, plain, outside}) ASSERT_TRUE(game.ListDirectory(folder));
  const std::vector<std::string> paths = {plain + "\\Cerys.exp", kGame + "\\Alba.exp",
                                          outside + "\\Dewi.exp", kGame + "\\Bran.exp",
                                          plain + "\\Missing.exp"};
  const auto content = [](files::FileResult<std::unique_ptr<files::FileReader>> file) {
    if (!file) return std::string("(none)");
    std::string bytes(static_cast<std::size_t>((*file)->Size()), '\0');
    const auto n = (*file)->Read({reinterpret_cast<unsigned char*>(bytes.data()), bytes.size()});
    bytes.resize(n ? *n : 0);
    return bytes;
  };
  std::vector<std::string> together(paths.size()), alone;
  game.OpenRegularFiles(
      paths, [&](std::size_t i, auto file) { together[i] = content(std::move(file)); }, {});
  for (const auto& path : paths) alone.push_back(content(game.OpenRegularFile(path)));
  EXPECT_EQ(together, alone);
  EXPECT_NE(alone[1].find("Alba as exported"), std::string::npos);
  EXPECT_EQ(alone[4], "(none)");
}

TEST_F(VirtualStoreFiles, GenomesGoWhereTheHatcheryReadsThem) {
  const std::string genetics = kGame + "\\Genetics", twin = kTwin + "\\Genetics";
  disk.AddFile("C:\\Genomes\\alba.gen", "alba's genome");
  const auto copy = [&] {
    return game.CopyFileReplacing("C:\\Genomes\\alba.gen", genetics + "\\mum1.gen");
  };
  // No twin: the real folder, as under Wine, which redirects nothing.
  disk.AddDirectory(genetics);
  ASSERT_TRUE(copy());
  EXPECT_EQ(disk.Content(genetics + "\\mum1.gen"), "alba's genome");
  disk.RemoveFile(genetics + "\\mum1.gen");

  // The real folder refused and no twin to take the copy: the failure is told.
  disk.SetReadOnly(genetics, true);
  const auto refused = copy();
  ASSERT_FALSE(refused);
  EXPECT_TRUE(refused.error().path.ends_with("mum1.gen")) << files::Describe(refused.error());
  EXPECT_EQ(refused.error().path.find("VirtualStore"), std::string::npos);

  // Refused, with a twin: the twin. Writable, with a twin: the twin still, which the game reads.
  disk.AddDirectory(twin);
  ASSERT_TRUE(copy());
  EXPECT_EQ(disk.Content(twin + "\\mum1.gen"), "alba's genome");
  disk.SetReadOnly(genetics, false);
  disk.AddFile("C:\\Genomes\\alba.gen", "alba's newer genome");
  ASSERT_TRUE(copy());
  EXPECT_EQ(disk.Content(twin + "\\mum1.gen"), "alba's newer genome");
  EXPECT_EQ(disk.Content(genetics + "\\mum1.gen"), std::nullopt);
}

TEST(VirtualStoreKeys, TheEggOrderIsReadFromAndWrittenToTheTwinKeyWhenThereIsOne) {
  auto memory = std::make_unique<MemoryRegistry>();
  MemoryRegistry& keys = *memory;
  VirtualStoreRegistry game(std::move(memory));
  keys.SetValue(kHatcheryKey, kEggOrderValue, "xxxxxx");
  // No twin: the key itself.
  ASSERT_TRUE(game.OpenKey(kHatcheryKey)->SetStringValue(kEggOrderValue, "0xxxxx"));
  EXPECT_EQ(keys.OpenKey(kHatcheryKey)->QueryValue(kEggOrderValue), "0xxxxx");

  // The Hatchery once wrote its twin: read first, and written, the real key left as it is.
  const std::string twin = *TwinKeyPath(kHatcheryKey);
  keys.SetValue(RegistryRoot::kCurrentUser, twin, kEggOrderValue, "1xxxxx");
  auto key = game.OpenKey(kHatcheryKey);
  EXPECT_EQ(key->QueryValue(kEggOrderValue), "1xxxxx");
  ASSERT_TRUE(key->SetStringValue(kEggOrderValue, "10xxxx"));
  EXPECT_EQ(keys.OpenKey(RegistryRoot::kCurrentUser, twin)->QueryValue(kEggOrderValue), "10xxxx");
  EXPECT_EQ(keys.OpenKey(kHatcheryKey)->QueryValue(kEggOrderValue), "0xxxxx");
  // A value only the real key has is still read from it.
  keys.SetValue(kGameKey, kMainDirectoryValue, kGame + "\\");
  keys.AddKey(RegistryRoot::kCurrentUser, *TwinKeyPath(kGameKey));
  EXPECT_EQ(game.OpenKey(kGameKey)->QueryValue(kMainDirectoryValue), kGame + "\\");

  // The current release's keys below its own are found in the twin too, by their real names.
  keys.AddKey(RegistryRoot::kCurrentUser,
              *TwinKeyPath(std::string(kAlbianYearsKeys) + "\\Hatchery"));
  const auto below = game.KeysBelow(RegistryRoot::kLocalMachine, kAlbianYearsKeys);
  EXPECT_EQ(below, std::vector<std::string>{std::string(kAlbianYearsKeys) + "\\Hatchery"});
}

}  // namespace
}  // namespace quillary::virtualstore
