// The window's tree model: consistent for Qt's views, and "*" bounded on a deep ancestry.
#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QKeyEvent>
#include <QTreeView>

#include "platform/files/FileSystem.h"
#include "qt/LineageItemModel.h"
#include "qt/resources/ResourceIds.h"
#include "shell/CLineageDlg.h"
#include "shell/FakePrompts.h"
#include "testing/Catalogue.h"

namespace quillary {
namespace {

using support::Catalogue;
using support::Creature;

// Twenty generations, each creature the child of the two before it: the ancestry of the last
// has tens of thousands of items.
std::vector<Creature> DeepFamily(int generations) {
  std::vector<Creature> creatures;
  for (int g = 0; g < generations; ++g)
    creatures.push_back({'G' + std::to_string(g), 'g' + std::to_string(g),
                         'g' + std::to_string(g - 1), 'g' + std::to_string(g - 2)});
  return creatures;
}

TEST(LineageItemModel, IsConsistentForQtsViews) {
  Catalogue catalogue({{"Bria", "bri1", "dun1", "eld1"},
                       {"Alba", "alb1", "bri1", "cai1"},
                       {"Loop", "1LOP", "1lop", "2TWO"},
                       {"Two", "2TWO", "1LOP", "gren"}});
  for (const auto view : {LineageView::kAncestors, LineageView::kDescendants}) {
    qt::LineageItemModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    model.Reset(std::make_unique<LineageModel>(catalogue.head, view, false));
    QTreeView tree;
    tree.setModel(&model);
    tree.expandAll();  // the catalogue's loops are cut, so this ends
    model.Reset(nullptr);
    model.Reset(std::make_unique<LineageModel>(catalogue.head, view, true));
  }
}

TEST(LineageItemModel, ExpandingEverythingBelowAnItemStopsAtItsBound) {
  Catalogue catalogue(DeepFamily(24));
  const std::vector<Installation> none;
  support::FakePrompts prompts;
  CLineageDlg window(none, files::HostFileSystem(), prompts);
  window.m_pFirstCreature = nullptr;
  auto* tree = qobject_cast<QTreeView*>(window.GetDlgItem(resources::kTree));
  ASSERT_TRUE(tree);
  // The view of a catalogue the window does not own: shown, then left to the test to free.
  std::swap(window.m_pFirstCreature, catalogue.head);
  window.ShowAncestors();
  std::swap(window.m_pFirstCreature, catalogue.head);
  QModelIndex last;
  for (int row = 0; row < tree->model()->rowCount(); ++row) {
    const QModelIndex top = tree->model()->index(row, 0);
    if (top.data().toString() == QStringLiteral("G23")) last = top;
  }
  ASSERT_TRUE(last.isValid());
  tree->setCurrentIndex(last);
  QKeyEvent star(QEvent::KeyPress, Qt::Key_Asterisk, Qt::NoModifier, QStringLiteral("*"));
  QApplication::sendEvent(tree, &star);
  EXPECT_EQ(prompts.messages, std::vector<std::string>{std::string(kExpandStopped)});
  EXPECT_TRUE(tree->isExpanded(last));
  // A small family opens in full, without a word.
  prompts.messages.clear();
  const QModelIndex first = tree->model()->index(0, 0);
  tree->setCurrentIndex(first);
  QApplication::sendEvent(tree, &star);
  EXPECT_TRUE(prompts.messages.empty());
}

}  // namespace
}  // namespace quillary
