// The chart's own SVG painter (what the Windows build shows the chart with) against Qt SVG, on
// what Graphviz really draws.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#ifdef QUILLARY_QT_SVG
#include <QSvgRenderer>
#endif

#include "family/DotWriter.h"
#include "family/PopulationGraph.h"
#include "shell/family/GraphvizLayout.h"
#include "shell/family/GraphvizSvgPicture.h"
#include "testing/Catalogue.h"

namespace quillary {
namespace {

// A family with every kind of node and edge the chart draws: a focus, an unknown parent, a
// mother's solid edge and a father's dashed one.
std::string FamilySvg() {
  const support::Catalogue catalogue({{"Mum", "0MUM", "", ""},
                                      {"Dad", "0DAD", "", ""},
                                      {"Kit", "0KIT", "0MUM", "0DAD"},
                                      {"Ogle", "0OGL", "0KIT", "0GONE"}});
  const PopulationGraph graph(catalogue.head);
  DotOptions options;
  options.focus = *graph.CreatureOf(catalogue.head->pNext->pNext);
  std::string dot;
  WriteDot(graph, AppendingTo(dot), options);
  auto drawing = family::LayOutAsSvg(dot);
  EXPECT_EQ(drawing.error, "");
  return drawing.svg;
}

QImage Paint(const std::function<void(QPainter&)>& draw, QSize size) {
  QImage image(size, QImage::Format_ARGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  draw(painter);
  return image;
}

TEST(GraphvizSvgPicture, ReadsWhatGraphvizDraws) {
  const QByteArray svg = QByteArray::fromStdString(FamilySvg());
  GraphvizSvgPicture picture;
  ASSERT_TRUE(picture.load(svg));
  const QSize size = picture.defaultSize();
  EXPECT_GT(size.width(), 50);
  EXPECT_GT(size.height(), 100);
  const QImage ours = Paint([&](QPainter& p) { picture.render(&p); }, size);
  // The nodes' fill colours are there: the focus's, the others', and white for the unknown one.
  std::map<QRgb, int> colours;
  for (int y = 0; y < ours.height(); ++y)
    for (int x = 0; x < ours.width(); ++x) ++colours[ours.pixel(x, y) | 0xff000000u];
  EXPECT_GT(colours[QColor("#f5d58a").rgb()], 200) << "the focus";
  EXPECT_GT(colours[QColor("#fdf6e3").rgb()], 600) << "three known creatures";

#ifdef QUILLARY_QT_SVG
  QSvgRenderer reference(svg);
  ASSERT_TRUE(reference.isValid());
  EXPECT_EQ(size, reference.defaultSize());
  const QImage theirs = Paint([&](QPainter& p) { reference.render(&p); }, size);
  int differing = 0;
  for (int y = 0; y < ours.height(); ++y)
    for (int x = 0; x < ours.width(); ++x) {
      const QColor a = ours.pixelColor(x, y), b = theirs.pixelColor(x, y);
      if (std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) +
              std::abs(a.blue() - b.blue()) >
          96)
        ++differing;
    }
  // Edges of shapes and glyphs are smoothed a little differently; the picture is the same.
  EXPECT_LT(differing, ours.width() * ours.height() / 25)
      << differing << " of " << ours.width() * ours.height() << " pixels differ";
#endif
}

TEST(GraphvizSvgPicture, WhatIsNoSvgDrawsNothing) {
  for (const char* text : {"", "not xml", "<html><body/></html>", "<svg width=\"10pt\"><g>"}) {
    GraphvizSvgPicture picture;
    EXPECT_FALSE(picture.load(text)) << text;
    EXPECT_FALSE(picture.isValid());
    const QImage image = Paint([&](QPainter& p) { picture.render(&p); }, QSize(8, 8));
    EXPECT_EQ(image.pixel(4, 4), QColor(Qt::white).rgb()) << text;
  }
}

}  // namespace
}  // namespace quillary
