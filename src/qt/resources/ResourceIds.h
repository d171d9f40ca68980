#pragma once

// The numbers by which the dialogs, controls, pictures and texts are known.
namespace quillary::resources {

// Dialog templates.
inline constexpr int kAboutBoxTemplate = 100;
inline constexpr int kMainWindowTemplate = 102;
inline constexpr int kEggClinicTemplate = 133;

// Pictures.
inline constexpr int kProgramIcon = 128;
inline constexpr int kFolderIcon = 130;
inline constexpr int kTreePicturesBitmap = 131;
inline constexpr int kMaleIcon = 137;
inline constexpr int kFemaleIcon = 139;
inline constexpr int kFirstEggIcon = 140;  // 140 to 145, one per egg slot

// Texts.
// String 101 (IDS_ABOUT): the system menu's About item.
inline constexpr const char* kAboutMenuString = "&About Quillary...";

// Commands of the main window's system menu.
inline constexpr unsigned kAboutCommand = 16;  // IDM_ABOUT

// Controls that every dialog knows.
inline constexpr int kOk = 1;
inline constexpr int kCancel = 2;

// Controls of the main window.
inline constexpr int kBrowseButton = 1000;
inline constexpr int kTree = 1001;
inline constexpr int kAncestorsButton = 1002;
inline constexpr int kDescendantsButton = 1003;
inline constexpr int kUpdateButton = 1004;
inline constexpr int kStatusLine = 1005;
inline constexpr int kAboutButton = 1009;
inline constexpr int kProgressBar = 1010;
inline constexpr int kFileNamesBox = 1012;
inline constexpr int kEggsButton = 1013;

// Controls of the egg clinic, for slot k from 1 to 6.
constexpr int SlotCheckBox(int k) { return 1016 + k; }
constexpr int FatherList(int k) { return 1021 + 2 * k; }
constexpr int MotherList(int k) { return 1022 + 2 * k; }
constexpr int MaleButton(int k) { return 1033 + 2 * k; }
constexpr int FemaleButton(int k) { return 1034 + 2 * k; }

}  // namespace quillary::resources
