#pragma once

#include <QDialog>

namespace quillary {

// The About box (template 100): OK, Enter, Escape and its close box all end it.
class CAboutBox final : public QDialog {
 public:
  explicit CAboutBox(QWidget* parent = nullptr);
};

}  // namespace quillary
