/*
 * Draws the relatives of one creature as a zoomable chart with tooltips, and saves it as SVG or
 * PNG. Redraw picks the creatures within the chosen generations, writes them as DOT, has that laid
 * out as SVG and keeps each creature's box in drawing units. NodeRect scales those boxes to the
 * picture's present size, and both the tooltips and the centring rely on it, so zooming needs no
 * new layout. The spin boxes call Redraw, while the zoom buttons and Ctrl with the wheel only
 * resize the picture.
 */
#include "shell/family/CFamilyChartDlg.h"

#include <QBuffer>
#include <QHBoxLayout>
#include <QHelpEvent>
#include <QImage>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#ifdef QUILLARY_QT_SVG
#include <QSvgRenderer>
#endif
#include <QTimer>
#include <QToolTip>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <algorithm>

#include "family/DotWriter.h"
#include "kinship/Relationship.h"
#include "platform/files/FileSystem.h"
#include "shell/family/GraphvizLayout.h"
#include "trees/ItemRules.h"

namespace quillary {
namespace {

constexpr int kDefaultGenerations = 3;
constexpr int kMaxGenerations = 12;
// Factors of the drawing's own size, at which the zoom is 1.
constexpr double kMinZoom = 0.1, kMaxZoom = 8.0;
// A PNG is never wider or taller than this: a larger chart is drawn smaller, whole.
constexpr int kMaxPngSide = 12000;

QString FromUtf8(const std::string& text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

CFamilyChartDlg::CFamilyChartDlg(const CreatureRecord* first, const CreatureRecord* focus,
                                 std::string mainDirectory, files::FileSystem& files,
                                 qt::ShellPrompts& prompts, QWidget* parent)
    : QDialog(parent),
      files_(files),
      prompts_(prompts),
      graph_(first),
      pedigree_(kinship::PedigreeOf(graph_)),
      kinship_(std::make_unique<kinship::Kinship>(pedigree_)),
      mainDirectory_(std::move(mainDirectory)) {
  if (const auto found = graph_.CreatureOf(focus)) focus_ = *found;
  // kNone is tested first because it is no index into creatures().
  const std::string name =
      focus_ == PopulationGraph::kNone || graph_.creatures()[focus_].name.empty()
          ? std::string(kUnknownName)
          : graph_.creatures()[focus_].name;
  setWindowTitle(QStringLiteral("Family Chart of %1").arg(FromUtf8(name)));
  setSizeGripEnabled(true);

  auto* layout = new QVBoxLayout(this);
  auto* controls = new QHBoxLayout;
  auto generations = [&](const QString& label) {
    auto* text = new QLabel(label, this);
    auto* box = new QSpinBox(this);
    box->setRange(0, kMaxGenerations);
    box->setValue(kDefaultGenerations);
    box->setSuffix(QStringLiteral(" generations"));
    text->setBuddy(box);
    controls->addWidget(text);
    controls->addWidget(box);
    // Connected after setValue: going from 0 to 3 emits valueChanged, and Redraw would then use
    // spin boxes and a picture that are not made yet.
    connect(box, &QSpinBox::valueChanged, this, [this] { Redraw(); });
    return box;
  };
  up_ = generations(QStringLiteral("&Ancestors:"));
  down_ = generations(QStringLiteral("&Descendants:"));
  controls->addStretch();
  auto button = [&](const QString& text, auto onClick) {
    auto* b = new QPushButton(text, this);
    // Otherwise Enter in a spin box would press one of these buttons, as QDialog gives its push
    // buttons that role by default.
    b->setAutoDefault(false);
    connect(b, &QPushButton::clicked, this, onClick);
    controls->addWidget(b);
    return b;
  };
  button(QStringLiteral("Zoom &In"), [this] { ZoomBy(1.25); });
  button(QStringLiteral("Zoom &Out"), [this] { ZoomBy(0.8); });
  button(QStringLiteral("&Save As..."), [this] { SaveAs(); });
  button(QStringLiteral("&Close"), [this] { accept(); });
  layout->addLayout(controls);

  note_ = new QLabel(this);
  note_->setWordWrap(true);
  note_->hide();
  layout->addWidget(note_);
  scroll_ = new QScrollArea(this);
  scroll_->setBackgroundRole(QPalette::Base);
  scroll_->setAlignment(Qt::AlignCenter);
  picture_ = new PictureWidget;
  picture_->setMouseTracking(true);
  picture_->installEventFilter(this);
  scroll_->setWidget(picture_);
  scroll_->viewport()->installEventFilter(this);
  layout->addWidget(scroll_, 1);
  resize(820, 600);
  // The first drawing comes last, since it uses the spin boxes, the note, the picture and the
  // scroll area.
  Redraw();
}

// Everything from the previous chart is cleared first, so that a missing focus or a failed layout
// leaves no old boxes to answer the mouse and nothing to save.
void CFamilyChartDlg::Redraw() {
  svg_.clear();
  shown_ = 0;
  nodes_.clear();
  drawingWidth_ = 0;
  std::vector<std::uint32_t> drawn;
  QString note;
  if (focus_ != PopulationGraph::kNone) {
    DotOptions options;
    options.only = graph_.Neighbourhood(focus_, up_->value(), down_->value());
    options.focus = focus_;
    options.mainDirectory = mainDirectory_;
    options.tooltip = [this](std::uint32_t c) { return Tooltip(c); };
    // The list is cut from its end, and the note is worded before the cut because it gives the
    // full count.
    if (options.only.size() > kMaxChartCreatures) {
      note = QStringLiteral(
                 "The %1 nearest of %2 creatures are drawn; choose fewer generations "
                 "to see a whole family.")
                 .arg(kMaxChartCreatures)
                 .arg(options.only.size());
      options.only.resize(kMaxChartCreatures);
    }
    shown_ = options.only.size();
    drawn = options.only;
    std::string dot;
    WriteDot(graph_, AppendingTo(dot), options);
    auto drawing = family::LayOutAsSvg(dot);
    svg_ = std::move(drawing.svg);
    // A failed layout replaces the note about too many creatures, as nothing is drawn then.
    if (svg_.empty()) note = FromUtf8(drawing.error);
    drawingWidth_ = drawing.width;
    // Boxes are matched by node name; a creature without a box in the drawing gets no tooltip and
    // cannot be centred on.
    for (const std::uint32_t c : drawn) {
      const auto found = drawing.nodes.find(CreatureNodeName(c));
      if (found == drawing.nodes.end()) continue;
      const auto& box = found->second;
      nodes_.emplace_back(QRectF(box.x, box.y, box.width, box.height), c);
    }
  } else {
    note = QStringLiteral("This creature is not in the catalogue any more.");
  }
  note_->setText(note);
  note_->setVisible(!note.isEmpty());
  picture_->load(QByteArray::fromStdString(svg_));
  // The order matters: ApplyZoom takes the size of the picture just loaded, and CentreOnFocus
  // needs the width that ApplyZoom sets.
  ApplyZoom();
  CentreOnFocus();
}

// The same text goes into the DOT file and into the window's own tooltips.
std::string CFamilyChartDlg::Tooltip(std::uint32_t creature) const {
  std::string text = CreatureTooltip(graph_, creature, mainDirectory_);
  text.append("\nInbreeding F ").append(kinship::DecimalText(kinship_->Inbreeding(creature)));
  return text;
}

// Pixels per drawing unit. A drawing 400 units wide shown 600 pixels wide gives 1.5, so a box at
// 100 that is 80 wide appears at 150 and is 120 wide. Without a drawing it is 1, which also avoids
// dividing by zero.
double CFamilyChartDlg::Scale() const {
  return drawingWidth_ > 0 ? picture_->width() / drawingWidth_ : 1.0;
}

QRect CFamilyChartDlg::NodeRect(std::uint32_t creature) const {
  for (const auto& [box, c] : nodes_) {
    if (c != creature) continue;
    const double scale = Scale();
    return QRectF(box.topLeft() * scale, box.size() * scale).toAlignedRect();
  }
  // An empty rectangle means "not drawn"; CentreOnFocus then leaves the bars alone.
  return {};
}

std::string CFamilyChartDlg::TooltipAt(QPoint point) const {
  for (const auto& node : nodes_)
    if (NodeRect(node.second).contains(point)) return Tooltip(node.second);
  return {};
}

void CFamilyChartDlg::CentreOnFocus() {
  auto centre = [this] {
    // The box is looked up inside the lambda, so the delayed call uses the sizes of that moment. A
    // box centred at 900 in a view 600 wide puts the bar at 600.
    const QRect box = NodeRect(focus_);
    if (box.isEmpty()) return;
    // A picture larger than the view stands at minus the bars' values; the bars clamp the rest.
    scroll_->horizontalScrollBar()->setValue(box.center().x() - scroll_->viewport()->width() / 2);
    scroll_->verticalScrollBar()->setValue(box.center().y() - scroll_->viewport()->height() / 2);
  };
  centre();
  // A scroll bar that the new size brings or takes away narrows or widens the view only once
  // the scroll area has laid itself out again.
  QTimer::singleShot(0, this, centre);
}

void CFamilyChartDlg::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Showing the window can change the size of the view, so the centring done in the constructor
  // may no longer hold.
  CentreOnFocus();
}

void CFamilyChartDlg::ZoomBy(double factor) {
  // The steps 1.25 and 0.8 undo each other, except at the limits: 7 zoomed in stops at 8, and one
  // step out then gives 6.4.
  zoom_ = std::clamp(zoom_ * factor, kMinZoom, kMaxZoom);
  ApplyZoom();
}

void CFamilyChartDlg::ApplyZoom() {
  const QSize size = svg_.empty() ? QSize(0, 0) : picture_->renderer()->defaultSize();
  // At least one pixel each way, even for an empty chart or a very small zoom.
  picture_->setFixedSize(std::max(1, static_cast<int>(size.width() * zoom_)),
                         std::max(1, static_cast<int>(size.height() * zoom_)));
}

bool CFamilyChartDlg::eventFilter(QObject* watched, QEvent* event) {
  if (watched == picture_ && event->type() == QEvent::ToolTip) {
    auto* help = static_cast<QHelpEvent*>(event);
    const std::string text = TooltipAt(help->pos());
    if (text.empty())
      QToolTip::hideText();
    else
      QToolTip::showText(help->globalPos(), FromUtf8(text), picture_);
    // Handled even where there is no creature, so the event goes no further.
    return true;
  }
  // Ctrl and the wheel zoom, as in picture viewers; the wheel alone scrolls.
  if (watched == scroll_->viewport() && event->type() == QEvent::Wheel) {
    auto* wheel = static_cast<QWheelEvent*>(event);
    if (wheel->modifiers() & Qt::ControlModifier) {
      ZoomBy(wheel->angleDelta().y() > 0 ? 1.25 : 0.8);
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

void CFamilyChartDlg::SaveAs() {
  if (svg_.empty()) return;
  const std::string name =
      focus_ == PopulationGraph::kNone ? std::string() : graph_.creatures()[focus_].name;
  const auto choice = prompts_.ChooseFileToSave(
      this, "Save the Family Chart", {"SVG picture (*.svg)", "PNG picture (*.png)"},
      name.empty() ? std::string_view("family chart") : name);
  if (!choice) return;
  std::string bytes;
  // The type is the position in the list of choices above: 0 is SVG, which is saved exactly as
  // laid out.
  if (choice->type == 0) {
    bytes = svg_;
  } else {
    // At a fixed scale, not the zoom shown, so that a saved chart does not depend on the view.
    const QSizeF natural = picture_->renderer()->defaultSize();
    // The smallest factor wins, for both sides alike, so the proportions stay. A chart of 30000 by
    // 2000 is limited to 0.4 and becomes 12000 by 800, unless kPngScale is smaller still. The
    // lower bound of 1.0 prevents a division by zero.
    const double scale = std::min({kPngScale, kMaxPngSide / std::max(1.0, natural.width()),
                                   kMaxPngSide / std::max(1.0, natural.height())});
    const QSize size = (natural * scale).toSize().expandedTo(QSize(1, 1));
    QImage image(size, QImage::Format_ARGB32);
    // A new QImage holds undefined pixels, and the chart may not cover all of them.
    image.fill(Qt::white);
    {
      // The inner block ends the painter before the image is saved.
      QPainter painter(&image);
      picture_->renderer()->render(&painter);
    }
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    // If encoding fails, `bytes` stays empty, which the check below reports as a picture that
    // could not be drawn; no file is written then.
    if (image.save(&buffer, "PNG")) bytes = png.toStdString();
  }
  const std::string failure = "The chart could not be saved as " + choice->path + ".";
  if (bytes.empty()) {
    prompts_.MessageBox(this, failure + " The picture could not be drawn.");
  } else if (const auto saved = files_.SaveFile(choice->path, bytes); !saved) {
    prompts_.MessageBox(this, failure + " " + files::Describe(saved.error()));
  }
}

}  // namespace quillary
