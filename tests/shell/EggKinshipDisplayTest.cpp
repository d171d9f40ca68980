// The egg clinic's display of each egg's inbreeding coefficient, beside the controls.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>

#include "catalogue/GameInstallation.h"
#include "qt/resources/ResourceIds.h"
#include "shell/CEggClinicDlg.h"
#include "shell/EggKinshipDisplay.h"
#include "shell/FakePrompts.h"
#include "support/FileText.h"
#include "support/TempDir.h"
#include "testing/Catalogue.h"
#include "testing/MemoryRegistry.h"

namespace quillary {
namespace {

using namespace quillary::resources;

// Works the egg clinic's check boxes and parent lists as a player would, then reads the one-line
// summary, the longer text and the lists' tooltips. The fixture writes small .gen files, gives the
// dialog a catalogue with a known family and initialises it, so a test starts with nothing ticked.
// Snapshots of the controls and of ReadSlots, taken before and after, show that the display leaves
// the player's choices alone. clinic is declared last because it is built from registry and
// prompts and points at catalogue's records, which must outlive it.
class EggKinshipTest : public ::testing::Test {
 protected:
  support::TempDir dir;
  MemoryRegistry registry;
  support::FakePrompts prompts;
  // Ann and Ben full siblings, Cy their child, Zed of another family.
  support::Catalogue catalogue{{{"Mum", "1MUM", "", ""},
                                {"Dad", "1DAD", "", ""},
                                {"Ann", "2ANN", "1MUM", "1DAD"},
                                {"Ben", "3BEN", "1MUM", "1DAD"},
                                {"Cy", "4CYY", "2ANN", "3BEN"},
                                {"Zed", "5ZED", "", ""}}};
  CEggClinicDlg clinic{registry,
                       RegistryKeyPath{RegistryRoot::kLocalMachine, std::string(kHatcheryKey)},
                       files::HostFileSystem(), prompts};

  EggKinshipTest() {
    for (const char* id : {"2ANN", "3BEN", "4CYY", "5ZED"})
      support::WriteText(dir / "Genetics" / (std::string(id) + ".gen"), id);
    // The catalogue and the folder must be in place before OnInitDialog, which the test calls
    // itself.
    clinic.m_pFirstCreature = catalogue.head;
    clinic.m_szGeneticsDir = (dir / "Genetics").string() + "/";
    clinic.OnInitDialog();
  }
  QComboBox& List(int id) { return *qobject_cast<QComboBox*>(clinic.GetDlgItem(id)); }
  // A name that is not in the list gives -1 from findText, which clears the choice instead of
  // failing here.
  void Choose(int id, const QString& name) { List(id).setCurrentIndex(List(id).findText(name)); }
  // Every control's state that the laying reads or the player sees.
  std::vector<std::string> ControlStates() {
    // Three entries a slot: the box as two digits (ticked and enabled is "11"), then each list's
    // chosen name followed by its enabled digit.
    std::vector<std::string> states;
    for (int k = 1; k <= kEggSlots; ++k) {
      const auto* box = qobject_cast<QCheckBox*>(clinic.GetDlgItem(SlotCheckBox(k)));
      states.push_back(std::to_string(box->isChecked()).append(std::to_string(box->isEnabled())));
      for (const int id : {FatherList(k), MotherList(k)})
        states.push_back(List(id).currentText().toStdString() +
                         std::to_string(List(id).isEnabled()));
    }
    return states;
  }
};

TEST_F(EggKinshipTest, EachCompleteEggShowsItsInbreedingBesideTheControls) {
  EggKinshipDisplay& display = clinic.kinship();
  EXPECT_EQ(display.line().text(), "") << "nothing ticked, nothing shown";
  EXPECT_EQ(display.TextFor(1), "");
  const QRect line = display.line().geometry();
  EXPECT_GE(line.left(), clinic.GetDlgItem(kCancel)->geometry().right());
  EXPECT_LE(line.right(), clinic.GetDlgItem(kOk)->geometry().left()) << "in the free strip";

  // click() acts as the player's click and sends clicked(), which setChecked() would not.
  qobject_cast<QCheckBox*>(clinic.GetDlgItem(SlotCheckBox(2)))->click();
  Choose(FatherList(2), "Ben");
  Choose(MotherList(2), "Ann");
  const auto before = ControlStates();
  const auto slots = clinic.ReadSlots();
  EXPECT_EQ(display.TextFor(2),
            "Egg 2: F 0.25: the egg's inbreeding coefficient. The mother, Ann (2ANN), is the "
            "father Ben (3BEN)'s full sister.");
  EXPECT_EQ(display.line().text(), "Egg 2: F 0.25, full siblings");
  EXPECT_EQ(List(FatherList(2)).toolTip(), display.TextFor(2));
  EXPECT_EQ(List(MotherList(2)).toolTip(), display.TextFor(2));
  EXPECT_EQ(List(FatherList(1)).toolTip(), "") << "other rows say nothing";

  // Cy's parents are Ann and her brother Ben, so his kinship with Ann is half of 0.5 (Ann with
  // herself) plus 0.25 (Ann with Ben): 0.375.
  Choose(FatherList(2), "Cy");  // Ann's son and nephew
  EXPECT_EQ(display.line().text(), "Egg 2: F 0.375, parent and child");
  // Zed shares no ancestor with Ann, yet the row is complete, so the line shows a coefficient of 0
  // and is not empty.
  Choose(FatherList(2), "Zed");
  EXPECT_EQ(display.line().text(), "Egg 2: F 0, not related");

  // Unticked, the row says nothing; the line goes to another complete row or is empty.
  qobject_cast<QCheckBox*>(clinic.GetDlgItem(SlotCheckBox(2)))->click();
  EXPECT_EQ(display.line().text(), "");
  EXPECT_EQ(List(FatherList(2)).toolTip(), "");

  // Reading and showing set no control: the laying sees what the player chose.
  qobject_cast<QCheckBox*>(clinic.GetDlgItem(SlotCheckBox(2)))->click();
  // Only the father is chosen again; the match with the first snapshot therefore also needs Ann to
  // have stayed chosen while the row was unticked.
  Choose(FatherList(2), "Ben");
  EXPECT_EQ(ControlStates(), before);
  const auto again = clinic.ReadSlots();
  for (std::size_t k = 0; k < slots.size(); ++k) {
    EXPECT_EQ(again[k].set, slots[k].set);
    EXPECT_EQ(again[k].father, slots[k].father);
    EXPECT_EQ(again[k].mother, slots[k].mother);
    EXPECT_EQ(again[k].gender, slots[k].gender);
  }
}

}  // namespace
}  // namespace quillary
