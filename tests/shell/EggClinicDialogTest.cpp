/*
 * Drives the egg clinic dialog through its controls and checks the three places where its work
 * shows: the genome files in the genetics folder, the egg order in the prefix's registry, and the
 * messages sent to the fake prompts. The fixture builds a demo prefix in a temporary folder, and a
 * test changes the genome files first and then opens the dialog, which picks its candidates by
 * them. The last test reaches the clinic through the main window instead.
 */
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QPushButton>
#include <QScrollBar>
#include <fstream>
#include <sstream>

#include "DemoInstallation.h"
#include "catalogue/GameInstallation.h"
#include "platform/files/FileSystem.h"
#include "platform/wine/WinePrefixRegistry.h"
#include "qt/resources/ResourceIds.h"
#include "shell/CEggClinicDlg.h"
#include "shell/CLineageDlg.h"
#include "shell/FakePrompts.h"
#include "support/FileText.h"
#include "support/TempDir.h"
#include "testing/Catalogue.h"
#include "testing/Installations.h"
#include "testing/MemoryRegistry.h"

namespace quillary {
namespace {

namespace fs = std::filesystem;
using support::ReadText;
using support::WriteText;
using namespace quillary::resources;

// Members are built in the order they stand: the prefix needs the temporary folder, and the
// registry needs the prefix's path. The dialog comes last and so is destroyed before the registry,
// prompts and catalogue it was given.
class EggClinicTest : public ::testing::Test {
 protected:
  support::TempDir dir;
  demo::DemoPaths paths = demo::WriteDemoPrefix(dir / "prefix", {});
  WinePrefixRegistry registry{paths.prefix, WinePrefixRegistry::Options(files::HostFileSystem())};
  support::FakePrompts prompts;
  // In catalogue order A (Cara), B (Bryn), C (Anwen) and the Grendel record; genome files
  // for A and C only, unless a test adds Gren.gen.
  support::Catalogue catalogue{{{"Cara", "1CAR", "mum1", "dad1"},
                                {"Bryn", "2BRY", "mum1", "dad1"},
                                {"anwen", "3ANW", "mum2", "dad2"}}};
  std::unique_ptr<CEggClinicDlg> clinic;

  // Runs after the demo prefix is written, so it has the last word on which genomes exist. The
  // file 3anw.GEN differs in case from the catalogue's 3ANW and must still be found. The contents
  // name the creature, so a copied file shows which parent it came from.
  EggClinicTest() {
    fs::remove(paths.geneticsDir / "Gren.gen");
    WriteText(paths.geneticsDir / "1CAR.gen", "cara");
    WriteText(paths.geneticsDir / "3anw.GEN", "anwen");
  }
  // The catalogue and the folder must be set before OnInitDialog, which fills the lists from them.
  // Calling this again replaces the dialog with a fresh one, while files and registry keep what
  // earlier steps did. Control and Items need it to have run.
  void Open() {
    clinic = std::make_unique<CEggClinicDlg>(
        registry, RegistryKeyPath{RegistryRoot::kLocalMachine, std::string(kHatcheryKey)},
        files::HostFileSystem(), prompts);
    clinic->m_pFirstCreature = catalogue.head;
    clinic->m_szGeneticsDir = paths.geneticsDir.string() + "/";
    clinic->OnInitDialog();
  }
  // Gives null when the control is of another type than asked for.
  template <typename T>
  T* Control(int id) {
    return qobject_cast<T*>(clinic->GetDlgItem(id));
  }
  std::vector<std::string> Items(int id) {
    std::vector<std::string> items;
    auto* list = Control<QComboBox>(id);
    for (int i = 0; i < list->count(); ++i) items.push_back(list->itemText(i).toStdString());
    return items;
  }
};

TEST_F(EggClinicTest, StartsWithCandidatesDefaultsAndEverythingButTheCheckBoxesDisabled) {
  Open();
  EXPECT_EQ(clinic->windowTitle().toStdString(), "Hatchery Egg Clinic");
  // Walks the ids as plain numbers, so each one from the first father list to the last mother list
  // must belong to a list. Bryn is missing for want of a genome file. Cara is first in the
  // catalogue but second here: the order ignores case, as a bytewise one would put C (67) before a
  // (97).
  for (int id = FatherList(1); id <= MotherList(6); ++id) {
    EXPECT_EQ(Items(id), (std::vector<std::string>{"anwen", "Cara"})) << id;
    EXPECT_EQ(Control<QComboBox>(id)->currentText().toStdString(), "anwen")
        << "the last candidate added";
    EXPECT_FALSE(Control<QComboBox>(id)->isEnabled());
  }
  for (int k = 1; k <= 6; ++k) {
    EXPECT_TRUE(Control<QCheckBox>(SlotCheckBox(k))->isEnabled());
    EXPECT_FALSE(Control<QCheckBox>(SlotCheckBox(k))->isChecked());
    // Odd rows start as male and even rows as female.
    EXPECT_EQ(Control<QPushButton>(MaleButton(k))->isChecked(), k % 2 == 1) << k;
    EXPECT_EQ(Control<QPushButton>(FemaleButton(k))->isChecked(), k % 2 == 0) << k;
    EXPECT_FALSE(Control<QPushButton>(MaleButton(k))->isEnabled());
    EXPECT_FALSE(Control<QPushButton>(MaleButton(k))->icon().isNull());
  }
}

TEST_F(EggClinicTest, DroppedListsHaveTheTemplatesHeightAndAScrollBar) {
  Open();
  clinic->show();
  auto* list = Control<QComboBox>(FatherList(1));
  // The lists of a row that is not ticked are disabled, and this one is needed without its row.
  list->setEnabled(true);
  for (int i = 0; i < 40; ++i) list->addItem(QStringLiteral("Norn %1").arg(i));
  // About 92 dialog units dropped down, of which the closed list takes 12 or so.
  EXPECT_GE(list->maxVisibleItems(), 5);
  EXPECT_LE(list->maxVisibleItems(), 12);
  list->showPopup();
  QAbstractItemView* view = list->view();
  // Whole rows only: the division drops a row that is partly visible.
  const int rows = view->viewport()->height() / view->sizeHintForRow(0);
  EXPECT_LE(rows, list->maxVisibleItems()) << "not every name in one tall popup";
  EXPECT_TRUE(view->verticalScrollBar()->isVisible());
  list->hidePopup();
}

// The constructor removed this genome, so it has to be written before the dialog opens. Grendel is
// then added last, which makes it the selection in place of anwen.
TEST_F(EggClinicTest, GrendelIsTheSelectionWhenItsGenomeExists) {
  WriteText(paths.geneticsDir / "Gren.gen", "grendel");
  Open();
  EXPECT_EQ(Items(FatherList(2)), (std::vector<std::string>{"anwen", "Cara", "Grendel"}));
  EXPECT_EQ(Control<QComboBox>(MotherList(5))->currentText().toStdString(), "Grendel");
}

TEST_F(EggClinicTest, TickingASlotEnablesExactlyItsRowAndClearingKeepsTheChoices) {
  Open();
  Control<QCheckBox>(SlotCheckBox(3))->click();
  std::vector<int> enabled;
  for (int id = FatherList(1); id <= FemaleButton(6); ++id)
    if (clinic->GetDlgItem(id)->isEnabled()) enabled.push_back(id);
  // The two parent lists and the two gender buttons of row 3. Plain numbers are used, so a mistake
  // in the id functions cannot cancel itself out.
  EXPECT_EQ(enabled, (std::vector<int>{1027, 1028, 1039, 1040}));

  Control<QComboBox>(FatherList(3))->setCurrentIndex(1);
  Control<QPushButton>(FemaleButton(3))->click();
  // The second click clears the slot again. The row is disabled, but the father and the gender
  // chosen above must stay.
  Control<QCheckBox>(SlotCheckBox(3))->click();
  EXPECT_FALSE(Control<QComboBox>(FatherList(3))->isEnabled());
  EXPECT_FALSE(Control<QPushButton>(FemaleButton(3))->isEnabled());
  EXPECT_EQ(Control<QComboBox>(FatherList(3))->currentText().toStdString(), "Cara");
  EXPECT_TRUE(Control<QPushButton>(FemaleButton(3))->isChecked());
  EXPECT_FALSE(Control<QPushButton>(MaleButton(3))->isChecked()) << "one gender per row";

  // Set and cleared again: not set, so "Lay Eggs" copies nothing for it.
  Control<QPushButton>(kOk)->click();
  EXPECT_EQ(clinic->result(), QDialog::Accepted);
  EXPECT_EQ(clinic->outcome().order, "xxxxxx");
  EXPECT_FALSE(fs::exists(paths.geneticsDir / "mum3.gen"));
  EXPECT_TRUE(prompts.messages.empty());
}

// Only the father is changed, so the mother is still the default, anwen. The order has one
// character for each egg: egg 3 is female, which puts a 1 in third place, and x marks the eggs not
// laid.
TEST_F(EggClinicTest, LayEggsCopiesAndWritesTheOrder) {
  Open();
  Control<QCheckBox>(SlotCheckBox(3))->click();
  Control<QComboBox>(FatherList(3))->setCurrentIndex(1);  // Cara
  Control<QPushButton>(FemaleButton(3))->click();
  clinic->show();                                                     // as its modal run shows it
  QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);  // the default button
  QApplication::sendEvent(clinic.get(), &enter);
  EXPECT_EQ(clinic->result(), QDialog::Accepted);
  EXPECT_EQ(ReadText(paths.geneticsDir / "mum3.gen"), "anwen");
  EXPECT_EQ(ReadText(paths.geneticsDir / "dad3.gen"), "cara");
  EXPECT_EQ(prompts.messages, std::vector<std::string>{std::string(kEggNotice)});
  EXPECT_EQ(registry.OpenKey(kHatcheryKey)->QueryValue(kEggOrderValue), "xx1xxx");
}

// The lists are empty but the slot can still be ticked, so the missing parent is noticed only on
// laying. The player gets a message and the order stays all x.
TEST_F(EggClinicTest, NoCandidatesAtAll) {
  fs::remove(paths.geneticsDir / "1CAR.gen");
  fs::remove(paths.geneticsDir / "3anw.GEN");
  Open();
  EXPECT_EQ(Control<QComboBox>(FatherList(1))->count(), 0);
  Control<QCheckBox>(SlotCheckBox(1))->click();
  Control<QPushButton>(kOk)->click();
  EXPECT_EQ(clinic->outcome().order, "xxxxxx");
  EXPECT_EQ(prompts.messages,
            std::vector<std::string>{"Egg 1 could not be prepared: there is no creature with a "
                                     "genome file to choose as a parent.\nNo egg will be created; "
                                     "the Hatchery's egg order is as it was."});
}

TEST_F(EggClinicTest, CancelEscapeAndTheCloseBoxChangeNothing) {
  // Comparing the whole file shows that not even a key's time was touched.
  const std::string before = ReadText(paths.prefix / "system.reg");
  for (int way = 0; way < 3; ++way) {
    Open();
    Control<QCheckBox>(SlotCheckBox(1))->click();
    if (way == 0) {
      Control<QPushButton>(kCancel)->click();
    } else if (way == 1) {
      QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
      QApplication::sendEvent(clinic.get(), &escape);
    } else {
      clinic->close();
    }
    EXPECT_EQ(clinic->result(), QDialog::Rejected) << way;
  }
  EXPECT_FALSE(fs::exists(paths.geneticsDir / "mum1.gen"));
  EXPECT_EQ(ReadText(paths.prefix / "system.reg"), before);
  EXPECT_TRUE(prompts.messages.empty());
}

// The main window's Eggs button opens the clinic over itself with the catalogue and the
// genetics directory, and is the same afterwards.
TEST_F(EggClinicTest, OpenedByTheMainWindow) {
  // Writes the prefix again with creatures in it, since the fixture's own was made with none.
  demo::WriteDemoPrefix(paths.prefix, demo::DemoPopulation());
  MemoryRegistry memory;
  memory.SetValue(kGameKey, kMainDirectoryValue, paths.mainDir.string());
  memory.SetValue(kGameKey, kGeneticsDirectoryValue, paths.geneticsDir.string() + "/");
  const auto installations = support::InstallationsIn(memory, files::HostFileSystem());
  CLineageDlg window(installations, files::HostFileSystem(), prompts);
  window.OnInitDialog();
  window.RunUntilLoaded();
  // Kept as a pointer, so the comparisons below show that the clinic works on the window's own
  // records, not a copy, and that they are not reloaded afterwards.
  const CreatureRecord* windowsCatalogue = window.m_pFirstCreature;
  std::size_t candidates = 0;
  // Runs in place of the dialog's modal loop, while the clinic exists, so whatever is needed later
  // must be taken out here. The cast to a reference throws if another dialog is opened. The clinic
  // is dismissed and the matching result returned, as a real modal run would do.
  prompts.onModal = [&](QDialog& d) {
    auto& egg = dynamic_cast<CEggClinicDlg&>(d);
    EXPECT_EQ(egg.m_pFirstCreature, windowsCatalogue);
    EXPECT_EQ(egg.parentWidget(), &window);
    candidates =
        static_cast<std::size_t>(qobject_cast<QComboBox*>(egg.GetDlgItem(FatherList(1)))->count());
    d.reject();
    return static_cast<int>(QDialog::Rejected);
  };
  qobject_cast<QPushButton*>(window.GetDlgItem(kEggsButton))->click();
  EXPECT_EQ(prompts.modalTitles, std::vector<std::string>{"Hatchery Egg Clinic"});
  // Every demo creature but the one whose genome was lost, and Grendel.
  EXPECT_EQ(candidates, demo::DemoPopulation().size());
  EXPECT_EQ(window.m_pFirstCreature, windowsCatalogue);
}

}  // namespace
}  // namespace quillary
