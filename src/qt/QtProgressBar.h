#pragma once

#include <QElapsedTimer>
#include <QProgressBar>

#include "catalogue/ProgressControl.h"

namespace quillary::qt {

// The load's progress bar. A load runs to its end without returning to the event loop, so
// the bar paints itself now and then as it moves, for the player to see it; in between, its
// position is kept here (a QProgressBar repaints itself on every change of its value).
class QtProgressBar final : public ProgressControl {
 public:
  // `paintIntervalMs`: the bar paints itself at most this often while it is stepped; often
  // enough to be seen moving, rarely enough to cost a long load nothing.
  explicit QtProgressBar(QProgressBar& bar, int paintIntervalMs = 40)
      : bar_(bar), paintIntervalMs_(paintIntervalMs) {
    sincePaint_.start();
  }

  void SetRange(int minimum, int maximum) override;
  void SetStep(int step) override { step_ = step; }
  void StepIt() override;
  void SetPos(int position) override;

 private:
  // Shows `position_` now: the bar repaints itself on every change of its value.
  void Show();

  QProgressBar& bar_;
  int paintIntervalMs_;
  int position_ = 0, minimum_ = 0, maximum_ = 100;  // the bar's, ahead of what it shows
  int step_ = 10;                                   // a progress bar's step until it is set
  QElapsedTimer sincePaint_;
};

}  // namespace quillary::qt
