#pragma once

#include <QButtonGroup>
#include <QDialog>
#include <QFont>
#include <QRect>
#include <map>
#include <vector>

#include "qt/resources/DialogTemplates.h"

namespace quillary::qt {

// Dialog units to pixels, from the dialog font as Windows does it: the horizontal base unit is
// the average width of the 52 letters A-Z and a-z, the vertical one the font's height.
struct DialogUnits {
  int baseX = 0, baseY = 0;
  int X(int units) const { return (units * baseX + 2) / 4; }
  int Y(int units) const { return (units * baseY + 4) / 8; }
  QRect ToPixels(const resources::Rect& r) const {
    return {X(r.x), Y(r.y), X(r.width), Y(r.height)};
  }
};

// The nearest to "MS Sans Serif" at 8 points that this machine has.
QFont DialogFont();
// Gives the dialogs' face to the program's fonts (its default and those of the kinds of widget
// the system sets, menus and message boxes among them) that Qt cannot find on this machine.
void MendFallbackFonts();
DialogUnits DialogUnitsFor(const QFont& font);

// The controls of one dialog made from its template.
class DialogControls {
 public:
  QWidget* Item(int id) const;  // null when the dialog has no such control
  template <typename T>
  T* As(int id) const {
    return qobject_cast<T*>(Item(id));
  }
  const std::vector<QWidget*>& inTemplateOrder() const { return ordered_; }
  const DialogUnits& units() const { return units_; }

 private:
  friend DialogControls BuildDialog(QDialog& dialog, const resources::DialogTemplate& t);
  std::map<int, QWidget*> byId_;
  std::vector<QWidget*> ordered_;
  DialogUnits units_;
};

// Makes `dialog` from the template: its caption, its fixed size, and every control at its
// place, in template order, which is the Tab order. Radio buttons between two group starts
// form one group; Enter presses the focused push button or else the default one; Escape and
// the close box give the dialog's Cancel (reject).
DialogControls BuildDialog(QDialog& dialog, const resources::DialogTemplate& t);

}  // namespace quillary::qt
