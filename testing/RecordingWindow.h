/*
 * Stands in for both the main window and its progress bar, so that calls to either land in one
 * list and their order can be compared. Steps are the exception: they are only counted, and the
 * position they lead to is tracked.
 */
#pragma once

#include <string>
#include <vector>

#include "catalogue/CatalogueLoad.h"
#include "platform/files/FileSystem.h"

namespace quillary::support {

// A main window that writes down every call a load makes of it, in order.
class RecordingWindow final : public CatalogueWindow, public ProgressControl {
 public:
  std::vector<std::string> calls;
  std::vector<std::string> statusTexts;
  int position = 0;
  int minimum = 0, maximum = 100, step = 10;
  int maxPositionSeen = 0;

  void SetStatusText(std::string_view text) override {
    // Kept twice: bare for tests of the text alone, and with a prefix for tests of the order among
    // other calls.
    statusTexts.emplace_back(text);
    calls.push_back("status " + std::string(text));
  }
  ProgressControl& ProgressBar() override { return *this; }
  void SetViewButtonCheck(ViewButton button, bool checked) override {
    calls.push_back(std::string(button == ViewButton::kAncestors ? "ancestors " : "descendants ") +
                    (checked ? "checked" : "unchecked"));
  }
  void ShowAncestors() override { calls.push_back("show ancestors"); }
  // The disk, unless a test gives another file system.
  files::FileSystem* files = &files::HostFileSystem();
  files::FileSystem& Files() override { return *files; }

  void SetRange(int lo, int hi) override {
    minimum = lo, maximum = hi;
    calls.push_back("range " + std::to_string(lo) + " " + std::to_string(hi));
  }
  void SetStep(int s) override {
    step = s;
    calls.push_back("step " + std::to_string(s));
  }
  void StepIt() override {
    position = SteppedPosition(position, step, minimum, maximum);
    // The highest position is kept because a load may set the position back afterwards, which
    // would hide an overrun. Only steps raise it, not SetPos.
    if (position > maxPositionSeen) maxPositionSeen = position;
    ++stepCount;
  }
  void SetPos(int p) override {
    position = p;
    calls.push_back("pos " + std::to_string(p));
  }
  int stepCount = 0;
};

}  // namespace quillary::support
