/*
 * Keeps a progress bar's range, step and position under a mutex, so that a worker thread can
 * change them, while the widget is touched only on its own thread. Show draws at once there, and
 * from elsewhere queues a call to ShowNow.
 */
#include "qt/QtProgressBar.h"

#include <QThread>
#include <algorithm>

namespace quillary::qt {

void QtProgressBar::SetRange(int minimum, int maximum) {
  {
    const std::lock_guard lock(mutex_);
    state_.minimum = minimum;
    state_.maximum = maximum;
    state_.position = std::clamp(state_.position, minimum, maximum);
  }
  Show();
}

void QtProgressBar::SetStep(int step) {
  const std::lock_guard lock(mutex_);
  state_.step = step;
}

void QtProgressBar::StepIt() {
  bool due = false;
  {
    const std::lock_guard lock(mutex_);
    state_.position = SteppedPosition(state_.position, state_.step, state_.minimum, state_.maximum);
    // A step that comes too soon after the last showing still moves the position, which the next
    // showing picks up.
    due = sinceShown_.elapsed() >= paintIntervalMs_;
  }
  if (due) Show();
}

void QtProgressBar::SetPos(int position) {
  {
    const std::lock_guard lock(mutex_);
    state_.position = std::clamp(position, state_.minimum, state_.maximum);
  }
  Show();
}

void QtProgressBar::Show() {
  if (QThread::currentThread() == bar_.thread()) {
    ShowNow();
    return;
  }
  {
    const std::lock_guard lock(mutex_);
    if (showQueued_) return;  // the call on its way shows the latest state
    showQueued_ = true;
    sinceShown_.restart();
  }
  QMetaObject::invokeMethod(
      &receiver_, [this] { ShowNow(); }, Qt::QueuedConnection);
}

void QtProgressBar::ShowNow() {
  State shown;
  {
    const std::lock_guard lock(mutex_);
    shown = state_;
    // Cleared under the same lock as the copy, so a Show that comes later queues a new call
    // instead of relying on this one.
    showQueued_ = false;
    sinceShown_.restart();
  }
  if (bar_.minimum() != shown.minimum || bar_.maximum() != shown.maximum)
    bar_.setRange(shown.minimum, shown.maximum);
  bar_.setValue(shown.position);
  bar_.repaint();
}

}  // namespace quillary::qt
