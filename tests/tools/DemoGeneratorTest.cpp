#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>

#include "DemoInstallation.h"

namespace quillary {
namespace {

TEST(DemoGenerator, IdentifiersNeverMeetOneAnotherNorTheOnesThatMeanSomething) {
  // Every identifier a world can have: past "DAD1" (the 619,957th), "GREN" and "MUM1".
  const auto ids = demo::WorldIdentifiers(demo::kMaxWorldCreatures);
  ASSERT_EQ(ids.size(), demo::kMaxWorldCreatures);
  // In increasing order and without a small letter, so no two alike whatever their case.
  for (std::size_t i = 0; i < ids.size(); ++i) {
    ASSERT_EQ(ids[i].size(), 4u);
    ASSERT_TRUE(i == 0 || ids[i - 1] < ids[i]) << ids[i];
    ASSERT_EQ(ids[i].find_first_of("abcdefghijklmnopqrstuvwxyz"), std::string::npos) << ids[i];
  }
  for (const char* taken : {"MUM1", "MUM6", "DAD1", "DAD6", "GREN"})
    EXPECT_FALSE(std::binary_search(ids.begin(), ids.end(), taken)) << taken;
  EXPECT_THROW(demo::WorldIdentifiers(demo::kMaxWorldCreatures + 1), std::length_error);
  EXPECT_THROW(demo::GenerationsWorld(SIZE_MAX / 2, 4), std::length_error) << "no overflow";
}

TEST(DemoGenerator, EachGenerationDescendsFromTheOneBefore) {
  const auto world = demo::GenerationsWorld(4, 3);
  ASSERT_EQ(world.size(), 12u);
  EXPECT_EQ(world[0].layout.motherId, "mum1");
  EXPECT_EQ(world[3].layout.fatherId, "dad4");
  for (std::size_t n = 4; n < world.size(); ++n) {
    const std::size_t generation = n / 4, i = n % 4, before = (generation - 1) * 4;
    EXPECT_EQ(world[n].layout.motherId, world[before + (2 * i) % 4].layout.genomeId) << n;
    EXPECT_EQ(world[n].layout.fatherId, world[before + (2 * i + 1) % 4].layout.genomeId) << n;
  }
}

}  // namespace
}  // namespace quillary
