#pragma once

#include <QDialog>
#include <QLabel>
#include <QScrollArea>
#include <QSpinBox>
#include <string>
#ifdef QUILLARY_QT_SVG
#include <QtSvgWidgets/QSvgWidget>
#else
#include "shell/family/GraphvizSvgPicture.h"
#endif

#include "catalogue/CreatureRecord.h"
#include "family/PopulationGraph.h"
#include "platform/files/FileSystem.h"
#include "qt/ShellPrompts.h"

namespace quillary {

// At most this many creatures are drawn at once; the nearest are kept.
inline constexpr std::size_t kMaxChartCreatures = 400;

// A picture of one creature, its ancestors and its descendants, each creature once, laid out by
// Graphviz; it scrolls and zooms, and "Save As..." writes it as SVG or PNG. Run modally, so the
// catalogue it was made from stays as it is while it is open.
class CFamilyChartDlg final : public QDialog {
 public:
  CFamilyChartDlg(const CreatureRecord* first, const CreatureRecord* focus,
                  files::FileSystem& files, qt::ShellPrompts& prompts, QWidget* parent = nullptr);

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

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void ApplyZoom();

  files::FileSystem& files_;
  qt::ShellPrompts& prompts_;
  PopulationGraph graph_;
  std::uint32_t focus_ = PopulationGraph::kNone;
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
