#include "catalogue/GameInstallation.h"

#include <gtest/gtest.h>

#include "testing/MemoryRegistry.h"

namespace quillary {
namespace {

TEST(GameInstallation, LookupOpensReadsAndClosesTheKey) {
  MemoryRegistry registry;
  EXPECT_EQ(ReadGameDirectories(registry).mainDirectory, "");
  registry.SetValue(kGameKey, kMainDirectoryValue, "/games/creatures/");
  GameDirectories dirs = ReadGameDirectories(registry);
  EXPECT_EQ(dirs.mainDirectory, "/games/creatures/");
  EXPECT_EQ(dirs.geneticsDirectory, "");
  registry.SetValue(kGameKey, kGeneticsDirectoryValue,
                    std::string(260, 'g'));  // no room for the terminator
  EXPECT_EQ(ReadGameDirectories(registry).geneticsDirectory, "");
  EXPECT_EQ(registry.openCount, registry.closeCount);
}

TEST(GameInstallation, GenomeFileNames) {
  struct Case {
    std::string id;
    std::optional<std::string> path;
  };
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
