#pragma once

namespace quillary {

// The progress bar as the load drives it. The window's load steps it from the thread of its
// walk, so a bar on a screen takes these calls from any thread.
class ProgressControl {
 public:
  virtual ~ProgressControl() = default;
  virtual void SetRange(int minimum, int maximum) = 0;
  virtual void SetStep(int step) = 0;
  // Adds the step to the position; past the maximum the bar starts again from the minimum.
  virtual void StepIt() = 0;
  virtual void SetPos(int position) = 0;
};

// The position after one StepIt: past the maximum it wraps round to the start of the range.
constexpr int SteppedPosition(int position, int step, int minimum, int maximum) {
  position += step;
  if (position > maximum && maximum > minimum)
    position = (position - minimum) % (maximum - minimum) + minimum;
  return position;
}

}  // namespace quillary
