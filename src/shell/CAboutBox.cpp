/*
 * Fills the dialog from its template, then has a click on OK accept it and gives that button the
 * focus.
 */
#include "shell/CAboutBox.h"

#include <QPushButton>

#include "qt/DialogBuilder.h"
#include "qt/resources/ResourceIds.h"

namespace quillary {

CAboutBox::CAboutBox(QWidget* parent) : QDialog(parent) {
  const auto controls = qt::BuildDialog(*this, resources::AboutBoxTemplate());
  if (auto* ok = controls.As<QPushButton>(resources::kOk)) {
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    ok->setFocus();
  }
}

}  // namespace quillary
