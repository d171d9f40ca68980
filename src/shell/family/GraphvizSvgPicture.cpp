/*
 * Reads an SVG drawing into a flat list of shapes and paints them with QPainter. load walks the
 * XML once, turning each path, polygon, polyline, ellipse or text into a shape with its pen, brush
 * and font, and maps its geometry through the groups around it. render then needs a single
 * transform, from the view box to the target, and paints in document order, so later shapes cover
 * earlier ones. Until a load has succeeded render draws nothing; the widget's paint event calls it
 * for its whole area.
 */
#include "shell/family/GraphvizSvgPicture.h"

#include <QPainter>
#include <QRegularExpression>
#include <QTransform>
#include <QXmlStreamReader>
#include <cmath>

namespace quillary {
namespace {

QStringView Attribute(const QXmlStreamAttributes& attributes, const char* name) {
  return attributes.value(QLatin1StringView(name));
}

// The numbers of a list of points or of a path's data, in order.
std::vector<double> Numbers(QStringView text) {
  // Whatever lies between numbers is skipped, and a sign or a second point starts a new one:
  // "10-5" gives 10 and -5, "1.5.5" gives 1.5 and .5.
  static const QRegularExpression number(
      QStringLiteral(R"([-+]?(?:\d+\.?\d*|\.\d+)(?:[eE][-+]?\d+)?)"));
  std::vector<double> values;
  for (auto it = number.globalMatch(text); it.hasNext();)
    values.push_back(it.next().captured().toDouble());
  return values;
}

// The transform of a group: Graphviz writes "scale(..) rotate(..) translate(..)", applied from
// the right as SVG reads them.
QTransform GroupTransform(QStringView text) {
  // Each QTransform call puts its step before those already there, so the last one written acts
  // first: with "scale(2) translate(4 112)" the point (0, 0) moves to (4, 112) and then to (8,
  // 224).
  static const QRegularExpression step(QStringLiteral(R"((scale|rotate|translate)\s*\(([^)]*)\))"));
  QTransform transform;
  for (auto it = step.globalMatch(text); it.hasNext();) {
    const auto match = it.next();
    const auto v = Numbers(match.capturedView(2));
    if (v.empty()) continue;
    const QString kind = match.captured(1);
    if (kind == u"scale")
      transform.scale(v[0], v.size() > 1 ? v[1] : v[0]);
    else if (kind == u"rotate")
      transform.rotate(v[0]);
    else
      transform.translate(v[0], v.size() > 1 ? v[1] : 0);
  }
  return transform;
}

// A colour of the document with its opacity; invalid for "none" and what cannot be read.
QColor Colour(QStringView text, QStringView opacity) {
  if (text.isEmpty() || text == u"none") return {};
  QColor colour = QColor::fromString(text);
  if (!opacity.isEmpty()) colour.setAlphaF(colour.alphaF() * opacity.toDouble());
  return colour;
}

// The path data Graphviz writes: moves, lines and cubic curves, absolute or relative, closed or
// not. Another command ends what is read.
QPainterPath PathData(QStringView d) {
  QPainterPath path;
  static const QRegularExpression command(QStringLiteral(R"([MmLlCcZzHhVv][^MmLlCcZzHhVv]*)"));
  QPointF at;
  for (auto it = command.globalMatch(d); it.hasNext();) {
    const auto match = it.next();
    const QChar c = match.capturedView()[0];
    const auto v = Numbers(match.capturedView().mid(1));
    const bool relative = c.isLower();
    // Reads `at` when called, so a relative point counts from wherever the path has got to. A
    // curve moves `at` after all three of its points are read: "c1,0 2,0 3,0" from (10, 10) has
    // controls (11, 10) and (12, 10) and ends at (13, 10).
    auto point = [&](std::size_t i) {
      const QPointF p(v[i], v[i + 1]);
      return relative ? at + p : p;
    };
    switch (c.toUpper().unicode()) {
      case 'M':
        for (std::size_t i = 0; i + 1 < v.size(); i += 2) {
          at = point(i);
          // Further pairs after a move are lines, as SVG has it: "M0,0 10,0" draws a line.
          if (i == 0)
            path.moveTo(at);
          else
            path.lineTo(at);
        }
        break;
      case 'L':
        for (std::size_t i = 0; i + 1 < v.size(); i += 2) path.lineTo(at = point(i));
        break;
      case 'H':
        for (const double x : v) path.lineTo(at = QPointF(relative ? at.x() + x : x, at.y()));
        break;
      case 'V':
        for (const double y : v) path.lineTo(at = QPointF(at.x(), relative ? at.y() + y : y));
        break;
      case 'C':
        for (std::size_t i = 0; i + 5 < v.size(); i += 6) {
          const QPointF c1 = point(i), c2 = point(i + 2), end = point(i + 4);
          path.cubicTo(c1, c2, end);
          at = end;
        }
        break;
      case 'Z':
        path.closeSubpath();
        // A relative command after a close counts from the start of the subpath just closed.
        at = path.currentPosition();
        break;
      default:
        return path;
    }
  }
  return path;
}

QPainterPath Points(QStringView text, bool closed) {
  const auto v = Numbers(text);
  QPainterPath path;
  for (std::size_t i = 0; i + 1 < v.size(); i += 2) {
    if (i == 0)
      path.moveTo(v[i], v[i + 1]);
    else
      path.lineTo(v[i], v[i + 1]);
  }
  if (closed) path.closeSubpath();
  return path;
}

}  // namespace

// Drops the previous picture first, so a failed load leaves nothing to draw. It fails when the
// root element is not svg or the XML is malformed, even if some shapes were read by then.
bool GraphvizSvgPicture::load(const QByteArray& svg) {
  valid_ = false;
  shapes_.clear();
  size_ = {};
  viewBox_ = {};
  QXmlStreamReader xml(svg);
  // The top entry combines the transforms of all the groups now open. A group without a transform
  // is pushed too, so that each closing tag has its entry to pop.
  std::vector<QTransform> transforms;
  bool inSvg = false;
  while (!xml.atEnd()) {
    const auto token = xml.readNext();
    if (token == QXmlStreamReader::EndElement) {
      if (xml.name() == u"g" && !transforms.empty()) transforms.pop_back();
      continue;
    }
    if (token != QXmlStreamReader::StartElement) continue;
    const auto a = xml.attributes();
    const QStringView name = xml.name();
    if (!inSvg) {
      if (name != u"svg") return false;
      inSvg = true;
      const auto box = Numbers(Attribute(a, "viewBox"));
      if (box.size() == 4) viewBox_ = QRectF(box[0], box[1], box[2], box[3]);
      if (viewBox_.isEmpty()) {
        // Without a usable view box the size stands in, its unit ignored: width="100pt" counts as
        // 100.
        const auto width = Numbers(Attribute(a, "width")), height = Numbers(Attribute(a, "height"));
        if (!width.empty() && !height.empty()) viewBox_ = QRectF(0, 0, width[0], height[0]);
      }
      size_ = viewBox_.size().toSize();
      continue;
    }
    if (name == u"g") {
      const QTransform outer = transforms.empty() ? QTransform() : transforms.back();
      // Qt applies the left factor first: a point goes through its own group, then through the
      // outer ones.
      transforms.push_back(GroupTransform(Attribute(a, "transform")) * outer);
      continue;
    }
    if (name == u"title") {
      xml.skipCurrentElement();  // a tooltip's text, never drawn
      continue;
    }
    Shape shape;
    if (name == u"path")
      shape.path = PathData(Attribute(a, "d"));
    else if (name == u"polygon")
      shape.path = Points(Attribute(a, "points"), true);
    else if (name == u"polyline")
      shape.path = Points(Attribute(a, "points"), false);
    else if (name == u"ellipse") {
      const double cx = Attribute(a, "cx").toDouble(), cy = Attribute(a, "cy").toDouble();
      const double rx = Attribute(a, "rx").toDouble(), ry = Attribute(a, "ry").toDouble();
      shape.path.addEllipse(QPointF(cx, cy), rx, ry);
    } else if (name == u"text") {
      shape.at = QPointF(Attribute(a, "x").toDouble(), Attribute(a, "y").toDouble());
      const QStringView anchor = Attribute(a, "text-anchor");
      // -1, 0 and 1 stand for start, middle and end; render computes with them.
      shape.anchor = anchor == u"middle" ? 0 : anchor == u"end" ? 1 : -1;
      shape.font.setFamily(Attribute(a, "font-family").toString());
      const double size = Attribute(a, "font-size").toDouble();
      // QFont takes whole pixel sizes above 0, so 13.6 becomes 14 and 0.3 becomes 1.
      shape.font.setPixelSize(std::max(1, static_cast<int>(std::lround(size))));
      shape.font.setBold(Attribute(a, "font-weight") == u"bold");
      shape.font.setItalic(Attribute(a, "font-style") == u"italic");
      const QColor fill = Colour(Attribute(a, "fill").isEmpty() ? u"black" : Attribute(a, "fill"),
                                 Attribute(a, "fill-opacity"));
      // drawText colours with the pen, so a text's fill goes there and not into the brush.
      shape.pen = fill.isValid() ? QPen(fill) : QPen(Qt::NoPen);
      shape.text = xml.readElementText(QXmlStreamReader::IncludeChildElements);
      if (shape.text.isEmpty()) continue;
    } else {
      continue;  // a link's group (<a>) and the like: what is inside is still read
    }
    if (shape.text.isEmpty()) {
      const QColor fill = Colour(Attribute(a, "fill"), Attribute(a, "fill-opacity"));
      const QColor stroke = Colour(Attribute(a, "stroke"), Attribute(a, "stroke-opacity"));
      if (fill.isValid()) shape.brush = QBrush(fill);
      if (stroke.isValid()) {
        shape.pen = QPen(stroke, a.hasAttribute(QLatin1StringView("stroke-width"))
                                     ? Attribute(a, "stroke-width").toDouble()
                                     : 1.0);
        shape.pen.setCosmetic(false);
        const auto dashes = Numbers(Attribute(a, "stroke-dasharray"));
        if (!dashes.empty() && shape.pen.widthF() > 0) {
          QList<qreal> pattern;
          // Qt counts dashes in pen widths, SVG in drawing units: "5,2" at width 2 becomes 2.5 and
          // 1. A width of 0 is kept out above, as it would divide by zero.
          for (const double d : dashes) pattern.push_back(d / shape.pen.widthF());
          // Qt wants dashes and gaps in pairs; SVG repeats an odd list, so a lone 5 becomes 5, 5.
          if (pattern.size() % 2) pattern.append(pattern);
          shape.pen.setDashPattern(pattern);
        }
      }
    }
    if (!transforms.empty()) {
      shape.path = transforms.back().map(shape.path);
      shape.at = transforms.back().map(shape.at);
    }
    shapes_.push_back(std::move(shape));
  }
  valid_ = inSvg && !xml.hasError();
  if (!valid_) shapes_.clear();
  return valid_;
}

// Stretches the view box over `bounds`, or over the painter's viewport when that is empty. Width
// and height scale separately, so other proportions distort the picture. A view box of 200 by 100
// at the origin, drawn into 400 by 200, puts (50, 25) at (100, 50) from the target's corner.
void GraphvizSvgPicture::render(QPainter* painter, const QRectF& bounds) const {
  if (!valid_ || viewBox_.isEmpty()) return;
  const QRectF target = bounds.isEmpty() ? QRectF(painter->viewport()) : bounds;
  painter->save();
  painter->setRenderHint(QPainter::Antialiasing);
  painter->setRenderHint(QPainter::TextAntialiasing);
  painter->translate(target.topLeft());
  painter->scale(target.width() / viewBox_.width(), target.height() / viewBox_.height());
  painter->translate(-viewBox_.topLeft());
  for (const Shape& shape : shapes_) {
    painter->setPen(shape.pen);
    if (shape.text.isEmpty()) {
      painter->setBrush(shape.brush);
      painter->drawPath(shape.path);
      continue;
    }
    painter->setFont(shape.font);
    const double width = painter->fontMetrics().horizontalAdvance(shape.text);
    // The anchor decides how much of the width lies left of the position: a text 40 wide at x 100
    // starts at 100, 80 or 60 for start, middle or end.
    const double x = shape.at.x() - (shape.anchor + 1) * width / 2;
    painter->drawText(QPointF(x, shape.at.y()), shape.text);
  }
  painter->restore();
}

void GraphvizSvgWidget::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  picture_.render(&painter, rect());
}

}  // namespace quillary
