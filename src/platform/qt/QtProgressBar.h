#pragma once

#include <QElapsedTimer>
#include <QProgressBar>

#include "catalogue/ExportDirectoryScan.h"

namespace quillary::qt {

// The load's progress bar. A load runs to its end without returning to the event loop, so
// the bar paints itself now and then as it moves, for the player to see it.
class QtProgressBar final : public ProgressControl {
 public:
  explicit QtProgressBar(QProgressBar& bar) : bar_(bar) { sincePaint_.start(); }

  void SetRange(int minimum, int maximum) override;
  void SetStep(int step) override { step_ = step; }
  void StepIt() override;
  void SetPos(int position) override;

 private:
  QProgressBar& bar_;
  int step_ = 10;  // a progress bar's step until it is set
  QElapsedTimer sincePaint_;
};

}  // namespace quillary::qt
