// The lazily made tree against the eager views, the oracle: fully expanded, item for item the
// same.
#include "trees/LineageModel.h"

#include <gtest/gtest.h>

#include <random>

#include "testing/Catalogue.h"
#include "testing/EagerViews.h"

namespace quillary {
namespace {

using support::Catalogue;
using support::Creature;

// The model expanded everywhere, rendered as MemoryTree renders an eager view.
std::string Expanded(LineageModel& model) {
  std::string out;
  // Each entry carries its depth, so the walk needs no recursion. The last entry pushed is the
  // first handled, so an item's whole subtree is written before its next sibling.
  std::vector<std::pair<LineageModel::Item, std::size_t>> stack;
  for (std::size_t row = model.ChildCount(LineageModel::kRoot); row-- > 0;)
    stack.emplace_back(model.Child(LineageModel::kRoot, row), 0);
  while (!stack.empty()) {
    const auto [item, depth] = stack.back();
    stack.pop_back();
    out.append(2 * depth, ' ');
    out += model.Label(item);
    out += '\t' + std::to_string(model.Picture(item)) + '\n';
    const std::size_t count = model.ChildCount(item);
    EXPECT_EQ(model.HasChildren(item), count > 0) << model.Label(item);
    // Rows are pushed from last to first so that row 0 comes off first and the text keeps row
    // order. Each child must also lead back to the item and row it was reached by.
    for (std::size_t row = count; row-- > 0;) {
      const auto child = model.Child(item, row);
      EXPECT_EQ(model.Parent(child), item);
      EXPECT_EQ(model.Row(child), row);
      stack.emplace_back(child, depth + 1);
    }
  }
  return out;
}

// Both views end in the same text form as Expanded, so one string comparison covers labels,
// pictures, order and nesting.
std::string Eager(const CreatureRecord* first, LineageView view, bool fileNames) {
  return (view == LineageView::kAncestors ? support::AncestorTree(first, fileNames)
                                          : support::DescendantTree(first, fileNames))
      .Render();
}

void ExpectSameTrees(const std::vector<Creature>& creatures, const std::string& what) {
  Catalogue catalogue(creatures);
  for (const auto view : {LineageView::kAncestors, LineageView::kDescendants}) {
    for (const bool fileNames : {false, true}) {
      LineageModel model(catalogue.head, view, fileNames);
      EXPECT_EQ(Expanded(model), Eager(catalogue.head, view, fileNames))
          << what << (view == LineageView::kAncestors ? " ancestors" : " descendants")
          << (fileNames ? " with file names" : "");
    }
  }
}

TEST(LineageModel, ExamplesExpandToTheEagerViews) {
  ExpectSameTrees({{"Bria", "bri1", "dun1", "eld1", "/w/Bria.exp"},
                   {"Alba", "alb1", "bri1", "cai1", "/w/Alba.exp"}},
                  "Bria and Alba");
  ExpectSameTrees({{"Cora", "cor1", "alb1", "gren", "/w/Cora.exp"},
                   {"Bria", "bri1", "dun1", "eld1", "/w/Bria.exp"},
                   {"Alba", "alb1", "bri1", "cai1", "/w/Alba.exp"}},
                  "Cora, Bria and Alba");
  ExpectSameTrees({{"Selfie", "1SLF", "1slf", "dad1"}}, "own mother");
  ExpectSameTrees({{"A", "1AAA", "2BBB", "x"}, {"B", "2BBB", "1AAA", "y"}}, "a loop of two");
  ExpectSameTrees({{"", "", "", ""}, {"E", "", "", ""}}, "empty identifiers");
  ExpectSameTrees({}, "no records");
}

// Random small catalogues over a few identifiers: shared ones, empty ones, loops, "gren".
TEST(LineageModel, RandomCataloguesExpandToTheEagerViews) {
  // "1AAA" and "1aaa", like "gren" and "GREN", differ only in case, so the draws test identifiers
  // that match when case is ignored.
  const std::vector<std::string> ids = {"1AAA", "1aaa", "2BBB", "3CCC", "", "gren", "GREN", "4DDD"};
  // The fixed seed gives the same catalogues on every run, so the round named in a failure can be
  // met again.
  std::mt19937 random(11);
  for (int round = 0; round < 300; ++round) {
    std::vector<Creature> creatures;
    const int n = static_cast<int>(random() % 7);
    for (int i = 0; i < n; ++i) {
      auto pick = [&] { return ids[random() % ids.size()]; };
      // Four names for up to six records make equal names common, so the order among them is
      // compared too. The path is numbered by `i` and stays unique.
      creatures.push_back({'N' + std::to_string(random() % 4), pick(), pick(), pick(),
                           "/w/" + std::to_string(i) + ".exp"});
    }
    ExpectSameTrees(creatures, "round " + std::to_string(round));
    if (::testing::Test::HasFailure()) break;
  }
}

TEST(LineageModel, MakesOnlyWhatIsAskedFor) {
  // Forty generations, each creature the child of the two before: the ancestry of the last
  // has some 2^40 items, of which opening one mother line makes a few dozen.
  std::vector<Creature> creatures;
  // The first creatures name parents that no record has: g0 has "g-1" and "g-2", g1 has "g0" and
  // "g-1".
  for (int g = 0; g < 42; ++g)
    creatures.push_back({'G' + std::to_string(g), 'g' + std::to_string(g),
                         'g' + std::to_string(g - 1), 'g' + std::to_string(g - 2)});
  Catalogue catalogue(creatures);
  LineageModel model(catalogue.head, LineageView::kAncestors, false);
  const std::size_t top = model.ChildCount(LineageModel::kRoot);
  EXPECT_EQ(top, creatures.size() + 1);
  auto item = LineageModel::kRoot;
  for (std::size_t row = 0; row < top; ++row) {
    if (model.Label(model.Child(LineageModel::kRoot, row)) == "G41")
      item = model.Child(LineageModel::kRoot, row);
  }
  int depth = 0;
  // Row 0 is the mother: 41 steps lead from G41 to G0, and the 42nd to the absent "g-1", which has
  // nothing beneath it.
  while (model.HasChildren(item) && model.ChildCount(item) > 0) {
    item = model.Child(item, 0);
    ++depth;
  }
  EXPECT_EQ(depth, 42) << "down the mother line to an absent mother";
  // At most 128 items: the root, 43 at the top level, and a mother and a father for each of the 42
  // items opened.
  EXPECT_LT(model.MadeCount(), top + 1 + 2 * 42 + 1);
}

TEST(LineageModel, ForgetsWhatADepthFirstWalkHasLeft) {
  Catalogue catalogue({{"Kid", "3KID", "1MUM", "2DAD"},
                       {"Mum", "1MUM", "mum1", "dad1"},
                       {"Dad", "2DAD", "mum2", "dad2"}});
  LineageModel model(catalogue.head, LineageView::kAncestors, false);
  const std::size_t top = model.ChildCount(LineageModel::kRoot);
  const LineageModel::Item kid = model.Child(LineageModel::kRoot, 2);  // Dad, Grendel, Kid
  ASSERT_EQ(model.Label(kid), "Kid");
  ASSERT_EQ(model.ChildCount(kid), 2u);
  const LineageModel::Item mum = model.Child(kid, 0), dad = model.Child(kid, 1);
  ASSERT_EQ(model.ChildCount(mum), 2u);
  EXPECT_FALSE(model.ForgetChildren(kid)) << "the mother's items were made after Kid's";
  // The refused call has dropped nothing: the root, four top-level items, Kid's two and Mum's two
  // make nine.
  EXPECT_EQ(model.MadeCount(), 1 + top + 4);
  // Mum's two items are the newest, so they can go. `dad` was made before them and stays usable.
  EXPECT_TRUE(model.ForgetChildren(mum));
  EXPECT_EQ(model.ChildCount(dad), 2u);
  EXPECT_EQ(model.Label(model.Child(dad, 0)), "Mother: <Unknown> [mum2.gen]");
  // Newest first: Dad's items were made after Kid's, so they have to go before Kid's can.
  EXPECT_TRUE(model.ForgetChildren(dad));
  EXPECT_TRUE(model.ForgetChildren(kid));
  EXPECT_EQ(model.MadeCount(), 1 + top) << "back to the top level";
  EXPECT_FALSE(model.ForgetChildren(LineageModel::kRoot));
  // Made again, the same.
  ASSERT_EQ(model.ChildCount(kid), 2u);
  // The items held in `mum` and `dad` were forgotten with Kid's children, so the father is fetched
  // again by row. `kid` is a top-level item and still stands.
  EXPECT_EQ(model.Label(model.Child(kid, 1)), "Father: Dad");
  EXPECT_EQ(model.ChildCount(model.Child(kid, 1)), 2u);
}

}  // namespace
}  // namespace quillary
