#pragma once

#include "platform/files/FileSystem.h"

namespace quillary {

// The application: runs the main window modally and ends when it closes.
class CLineageApp {
 public:
  // Everything the program does with files it does in `files`.
  explicit CLineageApp(files::FileSystem& files) : files_(files) {}

  // Always false: the program has no loop of its own beyond the main window's.
  bool InitInstance();

 private:
  files::FileSystem& files_;
};

}  // namespace quillary
