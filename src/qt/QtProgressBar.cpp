#include "qt/QtProgressBar.h"

#include <algorithm>

namespace quillary::qt {

void QtProgressBar::SetRange(int minimum, int maximum) {
  minimum_ = minimum;
  maximum_ = maximum;
  position_ = std::clamp(position_, minimum, maximum);
  bar_.setRange(minimum, maximum);
}

void QtProgressBar::StepIt() {
  position_ = SteppedPosition(position_, step_, minimum_, maximum_);
  if (sincePaint_.elapsed() >= paintIntervalMs_) Show();
}

void QtProgressBar::SetPos(int position) {
  position_ = std::clamp(position, minimum_, maximum_);
  Show();
}

void QtProgressBar::Show() {
  bar_.setValue(position_);
  bar_.repaint();
  sincePaint_.restart();
}

}  // namespace quillary::qt
