#pragma once

#include <string>

#include "catalogue/CreatureRecord.h"
#include "platform/files/FileSystem.h"

namespace quillary {

// The progress bar as the load drives it.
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

// Counts the entries whose names end in ".exp" (any case) in `directory` and in every
// directory below it: a directory's own entries first, then each subdirectory in full, in name
// order (the same on every platform). Given both `head` and `progress` it is the reading pass: each
// entry goes to ReadCreatureFile and the bar is stepped once per entry, whatever the reader made of
// it. Lacking either it only counts. A directory that cannot be read contributes nothing; each
// directory is walked at most once, so links that lead back into the walk end it.
int ScanExportDirectory(files::FileSystem& files, const std::string& directory,
                        CreatureRecord** head, ProgressControl* progress);

}  // namespace quillary
