/*
 * Holds the layouts of the main window, the About box and the egg clinic as plain data. The first
 * two are written out as literal lists, while the clinic's list is put together in loops from
 * small tables of rectangles, because its six rows repeat the same controls. The accessors at the
 * end run the makers and hand out the results by reference. A control's place in its list matters
 * as much as its rectangle, since a control with kGroup closes the radio group before it.
 */
#include "qt/resources/DialogTemplates.h"

#include "qt/resources/ResourceIds.h"

namespace quillary::resources {
namespace {

using K = ControlKind;
constexpr int kNone = -1;

// Ancestors and Descendants form one radio group: it opens at the program icon, which has kGroup,
// and closes at Update, the next control with that style. A control added between them must not
// carry kGroup, or the two would no longer exclude each other. File Names and Eggs stand last, so
// Tab reaches them after Close although they are drawn in the left column.
DialogTemplate MakeMainWindow() {
  return {
      kMainWindowTemplate,
      "Quillary Version 1.1",
      288,
      247,
      true,
      {
          {kNone, K::kFrame, "", {7, 7, 273, 192}, 0, 0},
          {kNone, K::kIcon, "", {31, 14, 18, 20}, kRealSizeImage | kGroup, kProgramIcon},
          {kAncestorsButton, K::kRadioButton, "&Ancestors", {14, 41, 50, 10}, kTabStop, 0},
          {kDescendantsButton, K::kRadioButton, "&Descendants", {14, 52, 54, 10}, 0, 0},
          {kUpdateButton, K::kPushButton, "&Update", {14, 158, 50, 14}, kGroup | kTabStop, 0},
          {kTree,
           K::kTreeView,
           "Tree1",
           {74, 13, 200, 179},
           kTreeLines | kTabStop | kClientEdge,
           0},
          {kNone, K::kIcon, "", {7, 201, 18, 20}, 0, kFolderIcon},
          {kStatusLine, K::kText, "c:\\program files\\creatures", {34, 207, 190, 8}, kGroup, 0},
          {kBrowseButton, K::kPushButton, "Browse...", {230, 203, 50, 14}, kGroup | kTabStop, 0},
          {kNone, K::kHorizontalLine, "", {7, 221, 274, 1}, 0, 0},
          {kAboutButton, K::kPushButton, "About...", {7, 226, 57, 14}, kTabStop, 0},
          {kProgressBar, K::kProgress, "Progress1", {74, 226, 150, 14}, 0, 0},
          {kOk, K::kPushButton, "Close", {231, 226, 50, 14}, kDefaultButton | kTabStop, 0},
          {kFileNamesBox, K::kCheckBox, "&File Names", {14, 99, 51, 10}, kTabStop, 0},
          {kEggsButton, K::kPushButton, "&Eggs ...", {14, 178, 50, 14}, kTabStop, 0},
      }};
}

// The version text here is separate from the one in the main window's caption, so a new version
// number has to be put in both.
DialogTemplate MakeAboutBox() {
  return {
      kAboutBoxTemplate,
      "About Quillary",
      308,
      189,
      false,
      {
          {kNone, K::kIcon, "", {13, 10, 18, 20}, 0, kProgramIcon},
          {kNone, K::kText, "Quillary Version 1.1", {40, 10, 119, 8}, kNoPrefix | kGroup, 0},
          {kNone, K::kText, "A family tree for the Norns of Albia", {40, 23, 114, 11}, kGroup, 0},
          {kOk, K::kPushButton, "OK", {257, 15, 44, 14}, kDefaultButton | kGroup | kTabStop, 0},
          {kNone, K::kGroupBox, "Written for keepers of Norns", {7, 116, 164, 66}, 0, 0},
          {kNone,
           K::kText,
           "Made by players, for players, since the first Hatchery egg.",
           {22, 137, 99, 19},
           kGroup,
           0},
          {kNone, K::kText, "Share your trees with quillary-tree.", {23, 160, 139, 8}, kGroup, 0},
          {kNone, K::kText, kDisclaimer, {180, 120, 121, 61}, kGroup, 0},
          {kNone, K::kGroupBox, "", {7, 37, 294, 68}, 0, 0},
          {kNone,
           K::kText,
           "Quillary reads the creatures you have exported from your world and shows "
           "every one with its ancestors or its descendants. Its egg clinic prepares up to "
           "six eggs for the Hatchery from parents of your choosing. It changes none of "
           "your exported creatures, and it writes nothing but the genome copies and the "
           "egg order that the Hatchery reads.",
           {14, 46, 279, 50},
           kGroup,
           0},
      }};
}

DialogTemplate MakeEggClinic() {
  DialogTemplate t{kEggClinicTemplate, "Hatchery Egg Clinic", 265, 223, false, {}};
  auto& c = t.controls;
  // Neighbouring columns overlap by one unit, so that their frames share an edge: the first runs
  // from 7 to 7 + 58 = 65 and the second starts at 64. The last ends at 200 + 58 = 258, which
  // leaves 7 units free in the dialog's width of 265, as on the left.
  const int columnX[4] = {7, 64, 132, 200};
  const int columnWidth[4] = {58, 69, 69, 58};
  const Rect captions[4] = {
      {15, 16, 46, 19}, {72, 13, 46, 25}, {144, 13, 49, 27}, {209, 15, 39, 20}};
  const char* captionTexts[4] = {"Hatchery\nEgg Number", "Select\nProspective\nFather",
                                 "Select\nProspective\nMother", "Select\nEgg Gender"};
  for (int i = 0; i < 4; ++i) {
    c.push_back({kNone, K::kFrame, "", {columnX[i], 7, columnWidth[i], 36}, 0, 0});
    c.push_back({kNone, K::kText, captionTexts[i], captions[i], kCentred | kSunken | kGroup, 0});
  }
  // These places are written out because they do not keep the frames' even step of 25: the tick
  // boxes, for example, sit at 51, 76, 102, 127, 151 and 177.
  struct Row {
    Rect picture, check, father, mother, male, female;
  };
  const Row rows[6] = {
      {{13, 45, 21, 20},
       {37, 51, 20, 10},
       {76, 50, 48, 92},
       {142, 50, 48, 100},
       {207, 46, 22, 17},
       {229, 46, 22, 17}},
      {{13, 70, 21, 20},
       {37, 76, 20, 10},
       {76, 74, 48, 91},
       {142, 74, 48, 97},
       {207, 71, 22, 17},
       {229, 71, 22, 17}},
      {{13, 95, 21, 20},
       {37, 102, 20, 10},
       {76, 100, 48, 95},
       {142, 100, 48, 96},
       {207, 96, 22, 17},
       {229, 96, 22, 17}},
      {{13, 120, 21, 20},
       {37, 127, 20, 10},
       {76, 125, 48, 91},
       {142, 125, 48, 91},
       {207, 121, 22, 17},
       {229, 121, 22, 17}},
      {{13, 144, 21, 20},
       {37, 151, 20, 10},
       {76, 148, 48, 75},
       {142, 148, 48, 89},
       {207, 146, 22, 17},
       {229, 146, 22, 17}},
      {{13, 169, 21, 20},
       {37, 177, 20, 10},
       {76, 175, 48, 91},
       {142, 175, 48, 86},
       {207, 171, 22, 17},
       {229, 171, 22, 17}},
  };
  for (int k = 1; k <= 6; ++k) {
    const Row& r = rows[k - 1];
    // A frame is 26 high but the step is 25, so rows share an edge as the columns do: row 1 covers
    // 42 to 68 and row 2 starts at 67. Row 6 ends at 193, clear of the buttons at 202.
    const int y = 17 + 25 * k;
    auto frame = [&](int column, unsigned styles) {
      c.push_back({kNone, K::kFrame, "", {columnX[column], y, columnWidth[column], 26}, styles, 0});
    };
    frame(0, kGroup);
    c.push_back({SlotCheckBox(k), K::kCheckBox, std::to_string(k), r.check, kTabStop, 0});
    frame(1, 0);
    c.push_back({FatherList(k), K::kDropDownList, "", r.father, kTabStop, 0});
    frame(2, 0);
    c.push_back({MotherList(k), K::kDropDownList, "", r.mother, kTabStop, 0});
    // The kGroup here opens a group for this row's M and F; the next row's first frame closes it,
    // and after row 6 the Cancel button does. Without these bounds the buttons of several rows
    // would be one group with a single choice among them.
    frame(3, kGroup);
    c.push_back({MaleButton(k), K::kRadioButton, "M", r.male, kPushLike, kMaleIcon});
    c.push_back({FemaleButton(k), K::kRadioButton, "F", r.female, kPushLike, kFemaleIcon});
  }
  c.push_back({kCancel, K::kPushButton, "Cancel", {7, 202, 50, 14}, kGroup | kTabStop, 0});
  c.push_back({kOk, K::kPushButton, "Lay Eggs", {208, 202, 50, 14}, kDefaultButton | kTabStop, 0});
  // The pictures take ids 140 for slot 1 to 145 for slot 6. They have neither kTabStop nor kGroup,
  // so adding them after the buttons disturbs neither the Tab order nor the groups.
  for (int k = 1; k <= 6; ++k)
    c.push_back({kNone, K::kIcon, "", rows[k - 1].picture, 0, kFirstEggIcon + k - 1});
  return t;
}

}  // namespace

// The template is made on the first call, which the language makes safe between threads, and lives
// until the program ends, so callers may keep the reference.
const DialogTemplate& MainWindowTemplate() {
  static const DialogTemplate t = MakeMainWindow();
  return t;
}

const DialogTemplate& AboutBoxTemplate() {
  static const DialogTemplate t = MakeAboutBox();
  return t;
}

const DialogTemplate& EggClinicTemplate() {
  static const DialogTemplate t = MakeEggClinic();
  return t;
}

}  // namespace quillary::resources
