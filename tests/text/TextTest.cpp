// The text helpers: case folding as the game's Windows functions fold, and the decoding of the
// game's and the file system's bytes into UTF-8.
#include <gtest/gtest.h>

#include "text/CaseFold.h"
#include "text/Utf8.h"

namespace quillary {
namespace {

// Small letters lie at no single distance from their capitals: 0x8A to 0x9A is 0x10, 0xC0 to 0xE0
// is 0x20, and 0x9F to 0xFF is 0x60. '@' and '[' are the neighbours of 'A' and 'Z' and must stay
// as they are.
TEST(CaseFold, FoldsLettersOfWindows1252AndNothingElse) {
  struct Case {
    unsigned char byte, folded;
  };
  const Case cases[] = {
      {'A', 'a'},   {'Z', 'z'},   {'a', 'a'},   {'@', '@'},   {'[', '['}, {0x8A, 0x9A},  // S caron
      {0x8C, 0x9C},                                                                      // OE
      {0x8E, 0x9E},                                                                      // Z caron
      {0x9F, 0xFF},                                            // Y diaeresis
      {0xC0, 0xE0}, {0xC9, 0xE9}, {0xDE, 0xFE}, {0xD7, 0xD7},  // the times sign has no small letter
      {0xDF, 0xDF},                                            // sharp s neither
      {0xE9, 0xE9}, {0x80, 0x80}, {0x00, 0x00},
  };
  // The cast prints the byte as a number; many of these bytes are not printable.
  for (const auto& c : cases) EXPECT_EQ(FoldCase(c.byte), c.folded) << int(c.byte);
}

TEST(CaseFold, ComparisonsWithoutRegardToCase) {
  EXPECT_TRUE(EqualsNoCase("GREN", "gren"));
  EXPECT_TRUE(EqualsNoCase("\xC9MILE", "\xE9mile"));
  EXPECT_FALSE(EqualsNoCase("gren", "grenx"));
  // The times and division signs lie 0x20 apart, as a capital and its small letter do, yet are no
  // pair.
  EXPECT_FALSE(EqualsNoCase("\xD7", "\xF7"));
  EXPECT_EQ(Folded("MuM1.Gen"), "mum1.gen");
  EXPECT_EQ(CompareNoCase("abc", "ABC"), 0);
  EXPECT_LT(CompareNoCase("abc", "ABD"), 0);
  // A text that is the beginning of another comes before it, whatever the case.
  EXPECT_LT(CompareNoCase("ab", "ABC"), 0);
  EXPECT_GT(CompareNoCase("b", "A"), 0);
  EXPECT_TRUE(EndsWithNoCase("Norn.EXP", ".exp"));
  // The ending is longer than the text here, which must give false.
  EXPECT_FALSE(EndsWithNoCase("exp", ".exp"));
  EXPECT_FALSE(EndsWithNoCase("Norn.expx", ".exp"));
}

TEST(Utf8, Windows1252BytesDecode) {
  struct Case {
    const char* what;
    std::string bytes, utf8;
  };
  const Case cases[] = {
      {"ASCII", "Zoe", "Zoe"},
      {"Latin-1 letters", "Zo\xEB", "Zo\xC3\xAB"},
      {"the euro sign", "\x80", "\xE2\x82\xAC"},
      {"S caron", "\x8A", "\xC5\xA0"},
      {"undefined bytes keep their number as C1 controls", "\x81\x8D\x8F\x90\x9D",
       "\xC2\x81\xC2\x8D\xC2\x8F\xC2\x90\xC2\x9D"},
      {"a zero byte", std::string("a\0b", 3), std::string("a\0b", 3)},
  };
  for (const auto& c : cases) {
    // The text already there shows that decoding appends and does not replace.
    std::string out = "<";
    AppendWindows1252AsUtf8(out, c.bytes);
    EXPECT_EQ(out, "<" + c.utf8) << c.what;
  }
}

TEST(Utf8, PrefixesNeverSplitACharacter) {
  const std::string text = "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80";  // a, é, €, an emoji
  // The index is the limit in bytes, the value the length kept. Characters end at 1, 3, 6 and 10,
  // so a limit of 5 falls inside the euro sign and gives 3, and 9 falls inside the emoji and gives
  // 6.
  const std::size_t ends[] = {0, 1, 1, 3, 3, 3, 6, 6, 6, 6, 10};
  for (std::size_t max = 0; max <= text.size(); ++max)
    EXPECT_EQ(Utf8Prefix(text, max).size(), ends[max]) << max;
  EXPECT_EQ(Utf8Prefix(text, 100), text);
  std::string out;
  AppendCodePointAsUtf8(out, 0x1F600);
  EXPECT_EQ(out, "\xF0\x9F\x98\x80");
}

}  // namespace
}  // namespace quillary
