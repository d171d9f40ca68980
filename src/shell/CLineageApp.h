#pragma once

namespace quillary {

// The application: runs the main window modally and ends when it closes.
class CLineageApp {
 public:
  // Always false: the program has no loop of its own beyond the main window's.
  bool InitInstance();
};

}  // namespace quillary
