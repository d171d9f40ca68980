/*
 * Moves a progress bar and repaints it directly, without waiting for the event loop.
 */
#include "platform/qt/QtProgressBar.h"

namespace quillary::qt {
void QtProgressBar::SetRange(int minimum, int maximum) { bar_.setRange(minimum, maximum); }

void QtProgressBar::StepIt() {
  bar_.setValue(SteppedPosition(bar_.value(), step_, bar_.minimum(), bar_.maximum()));
  if (sincePaint_.elapsed() >= paintIntervalMs_) {
    bar_.repaint();
    sincePaint_.restart();
  }
}

// Paints at once, however recently StepIt did.
void QtProgressBar::SetPos(int position) {
  bar_.setValue(position);
  bar_.repaint();
}

}  // namespace quillary::qt
