#pragma once

#include <QDialog>
#include <QLabel>
#include <QScrollArea>
#include <QSpinBox>
#include <memory>
#include <string>
#ifdef QUILLARY_QT_SVG
#include <QtSvgWidgets/QSvgWidget>
#else
#include "shell/family/GraphvizSvgPicture.h"
#endif
#include <utility>
#include <vector>

#include "catalogue/CreatureRecord.h"
#include "family/PopulationGraph.h"
#include "kinship/Kinship.h"
#include "kinship/Pedigree.h"
#include "platform/files/FileSystem.h"
#include "qt/ShellPrompts.h"

namespace quillary {

// At most this many creatures are drawn at once; the nearest are kept.
inline constexpr std::size_t kMaxChartCreatures = 400;

// A picture of one creature, its ancestors and its descendants with their other parents, each
// creature once, laid out by Graphviz with a legend; it opens centred on the creature, scrolls
// and zooms, tells each creature's identifier and files in its tooltip, and "Save As..."
// writes it as SVG or PNG. Run modally, so the catalogue it was made from stays as it is while
// it is open.
class CFamilyChartDlg final : public QDialog {
 public:
  // A saved PNG is drawn at this many times the chart's 100%, whatever the zoom shown.
  static constexpr double kPngScale = 2.0;

  CFamilyChartDlg(const CreatureRecord* first, const CreatureRecord* focus,
                  std::string mainDirectory, files::FileSystem& files, qt::ShellPrompts& prompts,
                  QWidget* parent = nullptr);

  QSpinBox& ancestorGenerations() { return *up_; }
  QSpinBox& descendantGenerations() { return *down_; }
  // The chart as drawn now; empty when Graphviz could not draw it (the window says why).
  const std::string& svg() const { return svg_; }
  std::size_t shownCreatures() const { return shown_; }
  double zoom() const { return zoom_; }

  // Draws the chart again for the generations now chosen.
  void Redraw();
  void ZoomBy(double factor);
  void SaveAs();
  // Scrolls the chosen creature to the middle of the view.
  void CentreOnFocus();

  // Where a creature is drawn, in the picture's coordinates at the zoom shown; empty when it
  // is not drawn.
  QRect NodeRect(std::uint32_t creature) const;
  QScrollArea& scrollArea() { return *scroll_; }
  // The tooltip at `point` of the picture: a creature's, or empty.
  std::string TooltipAt(QPoint point) const;
  // A creature's tooltip, its lines separated by '\n': in the window and in the saved SVG. The
  // last line is its inbreeding coefficient.
  std::string Tooltip(std::uint32_t creature) const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void ApplyZoom();
  // The picture's coordinates per unit of the drawing's own.
  double Scale() const;

  files::FileSystem& files_;
  qt::ShellPrompts& prompts_;
  PopulationGraph graph_;
  kinship::Pedigree pedigree_;
  std::unique_ptr<kinship::Kinship> kinship_;  // each creature's F, computed as tooltips ask
  std::uint32_t focus_ = PopulationGraph::kNone;
  std::string mainDirectory_;
  // Each drawn creature's box in the drawing's own coordinates, as Graphviz laid it out.
  std::vector<std::pair<QRectF, std::uint32_t>> nodes_;
  double drawingWidth_ = 0;  // of the drawing's view box
  QSpinBox* up_ = nullptr;
  QSpinBox* down_ = nullptr;
  QLabel* note_ = nullptr;
  QScrollArea* scroll_ = nullptr;
  // Qt SVG where Qt has it; the Windows build's Qt has not.
#ifdef QUILLARY_QT_SVG
  using PictureWidget = QSvgWidget;
#else
  using PictureWidget = GraphvizSvgWidget;
#endif
  PictureWidget* picture_ = nullptr;
  std::string svg_;
  std::size_t shown_ = 0;
  double zoom_ = 1.0;
};

}  // namespace quillary
