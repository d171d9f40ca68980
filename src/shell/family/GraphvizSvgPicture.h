#pragma once

#include <QByteArray>
#include <QColor>
#include <QFont>
#include <QPainterPath>
#include <QPen>
#include <QRectF>
#include <QSize>
#include <QString>
#include <QWidget>
#include <vector>

class QPainter;

namespace quillary {

// A picture drawn by Graphviz's SVG renderer, painted with QPainter: where Qt SVG is not to be
// had (Qt for Windows is built without it), the family chart shows its picture with this. It
// reads what that renderer writes (groups with a transform, paths of straight lines and cubic
// curves, polygons, polylines, ellipses, one-line texts; fill and stroke colours and opacities,
// dashes, widths, fonts) and skips the rest. The SVG that is saved is Graphviz's own.
class GraphvizSvgPicture {
 public:
  // Reads `svg`; false, and nothing to draw, when it is not an SVG document.
  bool load(const QByteArray& svg);
  bool isValid() const { return valid_; }
  // The picture's size in pixels: one a unit of its view box (its width and height without one),
  // as Qt SVG takes it.
  QSize defaultSize() const { return size_; }
  // Paints the whole picture into `bounds` (the painter's viewport when empty).
  void render(QPainter* painter, const QRectF& bounds = {}) const;

 private:
  struct Shape {
    QPainterPath path;  // in the document's coordinates
    QPen pen{Qt::NoPen};
    QBrush brush{Qt::NoBrush};
    // A text, drawn at `at` (its baseline) and aligned there by `anchor` (-1 start, 0 middle,
    // 1 end), when not empty.
    QString text;
    QFont font;
    QPointF at;
    int anchor = -1;
  };
  bool valid_ = false;
  QSize size_;
  QRectF viewBox_;
  std::vector<Shape> shapes_;
};

// A widget that shows a GraphvizSvgPicture scaled to its own size, as QSvgWidget shows an SVG.
class GraphvizSvgWidget final : public QWidget {
 public:
  explicit GraphvizSvgWidget(QWidget* parent = nullptr) : QWidget(parent) {}
  void load(const QByteArray& svg) {
    picture_.load(svg);
    update();
  }
  const GraphvizSvgPicture* renderer() const { return &picture_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  GraphvizSvgPicture picture_;
};

}  // namespace quillary
