#include "text/DisplayOrder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace quillary {
namespace {

// Each row is a list in the order a Western European Windows sorts it; shuffled and sorted
// again, it must come back the same.
TEST(DisplayOrder, SortsAsWindowsSortsNames) {
  const std::vector<std::pair<const char*, std::vector<std::string>>> rows = {
      {"accents sort with their base letter", {"Eddy", "\xC3\x89mile", "Erin", "Zed"}},
      {"the accent breaks a tie", {"Emile", "\xC3\x89mile", "\xC3\x8Amile"}},
      {"case is ignored", {"alba", "Bria", "cora", "Dana"}},
      {"apostrophes and hyphens are passed over", {"Olaf", "O'Neil", "Opal"}},
      {"and break a tie last", {"ONeil", "O'Neil", "O'Ne-il"}},
      {"punctuation and spaces before digits, digits before letters",
       {"<Un Named>", "Ann Lee", "Ann2", "Anna"}},
      {"expanded letters",
       {"Strasse",
        "Stra\xC3\x9F"
        "e",
        "Stratos"}},
      {"ligatures as two letters", {"Aerin", "\xC3\x86rin", "Afra"}},
      {"Windows-1252's own letters",
       {"Saba", "\xC5\xA0ona", "Sonja",
        "\xC5\xBD"
        "ak",
        "Zora"}},
      {"thorn after z",
       {"Zygi",
        "\xC3\x9E"
        "ora"}},
      {"a prefix first", {"Ann", "Anna", "Annabel"}},
  };
  std::mt19937 random(7);
  for (const auto& [what, sorted] : rows) {
    for (int round = 0; round < 5; ++round) {
      auto shuffled = sorted;
      std::shuffle(shuffled.begin(), shuffled.end(), random);
      std::stable_sort(shuffled.begin(), shuffled.end(),
                       [](const auto& a, const auto& b) { return CompareForDisplay(a, b) < 0; });
      EXPECT_EQ(shuffled, sorted) << what;
    }
  }
}

TEST(DisplayOrder, SortKeysCompareAsTheTextsDo) {
  // Texts over letters that expand, accents, case, passed-over marks, digits, symbols and
  // bytes that are not UTF-8, so that many pairs tie at one level and part at the next.
  const std::vector<std::string> pieces = {
      "a", "A", "e", "\xC3\xA9", "\xC3\x89", "ss",   "\xC3\x9F", "ae",       "\xC3\x86",
      "'", "-", "1", " ",        "<",        "\xC3", "z",        "\xC3\xBE", ""};
  std::mt19937 random(3);
  std::vector<std::string> texts;
  for (int i = 0; i < 400; ++i) {
    std::string text;
    for (int n = static_cast<int>(random() % 5); n > 0; --n)
      text += pieces[random() % pieces.size()];
    texts.push_back(text);
  }
  auto sign = [](int c) { return (c > 0) - (c < 0); };
  for (const auto& a : texts) {
    const std::u32string keyA = DisplaySortKey(a);
    for (const auto& b : texts)
      ASSERT_EQ(sign(keyA.compare(DisplaySortKey(b))), sign(CompareForDisplay(a, b)))
          << "'" << a << "' and '" << b << "'";
  }
}

TEST(DisplayOrder, TextsThatDifferOnlyInCaseAreEqual) {
  EXPECT_EQ(CompareForDisplay("ZO\xC3\x8B", "zo\xC3\xAB"), 0);
  EXPECT_EQ(CompareForDisplay("", ""), 0);
  EXPECT_LT(CompareForDisplay("", "a"), 0);
  EXPECT_GT(CompareForDisplay("a", ""), 0);
  // Bytes that are not UTF-8 sort, as symbols, without reading past the text.
  EXPECT_NE(CompareForDisplay(std::string("\xC3", 1), "a"), 0);
}

}  // namespace
}  // namespace quillary
