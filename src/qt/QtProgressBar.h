#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QProgressBar>
#include <mutex>

#include "catalogue/ProgressControl.h"

namespace quillary::qt {

// The load's progress bar, stepped from any thread: the walk of a load runs on a thread of its
// own. Its position is kept here, under a lock, and the widget shows it on the widget's own
// thread: through the event loop when it was stepped from elsewhere, at once (a repaint) when
// from there, as a caller there may not return to the event loop until it is done. While the
// bar is being stepped it is shown at most every `paintIntervalMs`: often enough to be seen
// moving, rarely enough to cost a long load nothing.
class QtProgressBar final : public ProgressControl {
 public:
  explicit QtProgressBar(QProgressBar& bar, int paintIntervalMs = 40)
      : bar_(bar), paintIntervalMs_(paintIntervalMs) {
    sinceShown_.start();
  }

  void SetRange(int minimum, int maximum) override;
  void SetStep(int step) override;
  void StepIt() override;
  void SetPos(int position) override;

 private:
  struct State {
    int position = 0, minimum = 0, maximum = 100;
    int step = 10;  // a progress bar's step until it is set
  };
  // Has the widget show the state, from whichever thread.
  void Show();
  // On the widget's thread: the widget takes the state and paints it.
  void ShowNow();

  QProgressBar& bar_;
  const int paintIntervalMs_;
  // Calls from another thread are delivered to this object, on the widget's thread; when it
  // goes, so do those not delivered.
  QObject receiver_;
  std::mutex mutex_;  // guards what follows
  State state_;
  QElapsedTimer sinceShown_;
  bool showQueued_ = false;  // a call to ShowNow is on its way to the widget's thread
};

}  // namespace quillary::qt
