/*
 * Tests that LinkParents points each record's pMother and pFather at the records whose genome
 * identifiers match, without regard to case. Small hand-made lists fix the rules for duplicates,
 * self-parents and empty identifiers. Random catalogues are then linked both by LinkParents and by
 * LinkByWalking, a plain nested loop that serves as the reference, and the two results are
 * compared by position.
 */
#include "catalogue/ParentLinks.h"

#include <gtest/gtest.h>

#include <deque>
#include <random>

#include "text/CaseFold.h"

namespace quillary {
namespace {

struct Layout {
  const char* genome;
  const char* mother;
  const char* father;
};

// A list in the order given, head first; the records live as long as the fixture.
class List {
 public:
  explicit List(std::initializer_list<Layout> layouts) {
    for (const auto& s : layouts) {
      records_.push_back({.pszName = s.genome,
                          .pszGenomeId = s.genome,
                          .pszMotherId = s.mother,
                          .pszFatherId = s.father});
    }
    // The links are raw addresses into records_, so they are set once all records are in place,
    // and a copied List would still point into the first one. Writing i + 1 < size avoids size -
    // 1, which would wrap around for an empty list.
    for (std::size_t i = 0; i + 1 < records_.size(); ++i) {
      records_[i].pNext = &records_[i + 1];
      records_[i + 1].pPrev = &records_[i];
    }
  }
  CreatureRecord* head() { return records_.empty() ? nullptr : &records_.front(); }
  CreatureRecord& operator[](std::size_t i) { return records_[i]; }
  std::size_t size() const { return records_.size(); }

 private:
  std::deque<CreatureRecord> records_;
};

// The walk as it reads, record by record, for comparison with the indexed linking.
void LinkByWalking(CreatureRecord* head) {
  for (auto* r = head; r; r = r->pNext) {
    r->pMother = r->pFather = nullptr;
    for (auto* c = head; c; c = c->pNext) {
      // A later match replaces an earlier one for as long as the walk goes on. It ends at the
      // first record where both parents are set, so which duplicate becomes the mother depends on
      // where the father is found.
      if (EqualsNoCase(r->pszMotherId, c->pszGenomeId)) r->pMother = c;
      if (EqualsNoCase(r->pszFatherId, c->pszGenomeId)) r->pFather = c;
      if (r->pMother && r->pFather) break;
    }
  }
}

// The example of the list A (ABCD), B (WXYZ), C (abcd), R (QRST).
TEST(LinkParents, StopsWhenBothLinksAreSetOrTakesTheLastMatch) {
  // For QRST the mother is set at ABCD and the father at WXYZ, and the walk stops before it
  // reaches abcd. In the second list no father is ever found, so the walk goes on and abcd
  // replaces ABCD as the mother.
  List bothFound{{"ABCD", "", ""}, {"WXYZ", "", ""}, {"abcd", "", ""}, {"QRST", "ABCD", "WXYZ"}};
  LinkParents(bothFound.head());
  EXPECT_EQ(bothFound[3].pMother, &bothFound[0]);
  EXPECT_EQ(bothFound[3].pFather, &bothFound[1]);

  List fatherMissing{
      {"ABCD", "", ""}, {"WXYZ", "", ""}, {"abcd", "", ""}, {"QRST", "ABCD", "NONE"}};
  LinkParents(fatherMissing.head());
  EXPECT_EQ(fatherMissing[3].pMother, &fatherMissing[2]);
  EXPECT_EQ(fatherMissing[3].pFather, nullptr);
}

TEST(LinkParents, SelfParentsAndEmptyIdentifiers) {
  List list{{"SELF", "self", "Self"}, {"", "", "GONE"}, {"KID1", "", ""}};
  LinkParents(list.head());
  EXPECT_EQ(list[0].pMother, &list[0]);
  EXPECT_EQ(list[0].pFather, &list[0]);
  // An empty identifier matches an empty identifier: the last one met, the walk never stops.
  EXPECT_EQ(list[1].pMother, &list[1]);
  EXPECT_EQ(list[1].pFather, nullptr);
  // Both identifiers of the third record are empty, so both parents are found at the second
  // record.
  EXPECT_EQ(list[2].pMother, &list[1]);
}

// Catalogues full of duplicated identifiers in mixed case, linked both ways.
TEST(LinkParents, SameLinksAsTheWalkOnRandomCatalogues) {
  // The fixed seed and the use of % instead of a library distribution give the same catalogues on
  // every platform, so a reported round can be repeated.
  std::mt19937 random(7);
  // Ten identifiers for up to 30 records make duplicates frequent. The two with bytes above 127
  // check that LinkParents compares such bytes just as EqualsNoCase does.
  const std::vector<std::string> ids = {"",  "ab", "AB",    "aB",    "c",
                                        "C", "dd", "e\xC9", "e\xE9", "f"};
  for (int round = 0; round < 200; ++round) {
    // At least one record, because front() is called on both lists below.
    const int n = 1 + static_cast<int>(random() % 30);
    std::vector<std::array<std::string, 3>> layouts;
    for (int i = 0; i < n; ++i)
      layouts.push_back(
          {ids[random() % ids.size()], ids[random() % ids.size()], ids[random() % ids.size()]});
    std::deque<CreatureRecord> a, b;
    for (const auto& s : layouts) {
      a.push_back({.pszGenomeId = s[0], .pszMotherId = s[1], .pszFatherId = s[2]});
      // Copied before any link is set, so both lists start out equal; each then gets pNext
      // pointers into its own records.
      b.push_back(a.back());
    }
    for (std::size_t i = 0; i + 1 < a.size(); ++i) {
      a[i].pNext = &a[i + 1];
      b[i].pNext = &b[i + 1];
    }
    LinkParents(&a.front());
    LinkByWalking(&b.front());
    for (std::size_t i = 0; i < a.size(); ++i) {
      // The two lists lie at different addresses, so pointers are turned into positions before
      // they are compared; -1 stands for no parent.
      const auto index = [](const std::deque<CreatureRecord>& d, const CreatureRecord* r) {
        for (std::size_t j = 0; j < d.size(); ++j)
          if (&d[j] == r) return static_cast<long>(j);
        return -1L;
      };
      ASSERT_EQ(index(a, a[i].pMother), index(b, b[i].pMother))
          << "round " << round << " record " << i;
      ASSERT_EQ(index(a, a[i].pFather), index(b, b[i].pFather))
          << "round " << round << " record " << i;
    }
  }
}

}  // namespace
}  // namespace quillary
