#pragma once

#include <string>
#include <vector>

// The dialogs as data, control by control in template order (which is also the Tab order).
// Positions and sizes are in dialog units; the platform's dialog builder turns them into
// widgets.
namespace quillary::resources {

enum class ControlKind {
  kFrame,  // an etched frame
  kHorizontalLine,
  kIcon,  // a static picture; `icon` names it
  kText,  // static text
  kPushButton,
  kRadioButton,  // automatic
  kCheckBox,     // automatic
  kGroupBox,
  kTreeView,
  kProgress,
  kDropDownList,  // sorted, with a vertical scroll bar; `rect.height` is its dropped-down height
};

// Style bits that change behaviour or look.
enum Style : unsigned {
  kGroup = 1u << 0,  // starts a new group (radio groups end here)
  kTabStop = 1u << 1,
  kDefaultButton = 1u << 2,
  kPushLike = 1u << 3,  // a radio button drawn as a push button showing an icon
  kCentred = 1u << 4,
  kSunken = 1u << 5,
  kNoPrefix = 1u << 6,  // '&' is shown, not a mnemonic
  kRealSizeImage = 1u << 7,
  kTreeLines = 1u << 8,  // buttons, lines, lines at the root, selection always shown
  kClientEdge = 1u << 9,
};

struct Rect {
  int x = 0, y = 0, width = 0, height = 0;
  friend bool operator==(const Rect&, const Rect&) = default;
};

struct ControlTemplate {
  int id = -1;  // -1: a control no one addresses
  ControlKind kind = ControlKind::kText;
  std::string text;
  Rect rect;
  unsigned styles = 0;
  int icon = 0;  // the picture of an icon control or an icon button
};

struct DialogTemplate {
  int id = 0;
  std::string caption;
  int width = 0, height = 0;
  bool visible = false;  // shown as soon as it is made
  std::vector<ControlTemplate> controls;
};

const DialogTemplate& MainWindowTemplate();  // 102
const DialogTemplate& AboutBoxTemplate();    // 100
const DialogTemplate& EggClinicTemplate();   // 133

// The About box's texts and the disclaimer.
inline constexpr const char* kDisclaimer =
    "Disclaimer: This program is provided as-is. Use it at your own risk. Although the program "
    "has been tested to the best of our ability, the author cannot be held responsible for any "
    "losses resulting directly or indirectly from use of this program.";

}  // namespace quillary::resources
