#pragma once

#include <QDialog>
#include <array>
#include <optional>
#include <string>

#include "catalogue/CreatureRecord.h"
#include "clinic/EggOrder.h"
#include "platform/files/FileSystem.h"
#include "platform/registry/Registry.h"
#include "qt/DialogBuilder.h"
#include "qt/ShellPrompts.h"

namespace quillary {

class EggKinshipDisplay;

// The Hatchery egg clinic (template 133): six egg slots, each with a check box, a father and
// a mother among the creatures whose genome files are present, and a gender.
class CEggClinicDlg final : public QDialog, private EggOrderPrompts {
 public:
  // The egg order goes to `hatcheryKey` of `registry` (nothing: the installation has none).
  CEggClinicDlg(Registry& registry, std::optional<RegistryKeyPath> hatcheryKey,
                files::FileSystem& files, qt::ShellPrompts& prompts, QWidget* parent = nullptr);

  // Set by the opener before DoModal; the catalogue is not the clinic's.
  const CreatureRecord* m_pFirstCreature = nullptr;
  std::string m_szGeneticsDir;

  // OnInitDialog, then the modal run; its result (Accepted after "Lay Eggs").
  int DoModal();

  // The candidates in all twelve lists, each showing the candidate added last; the default
  // genders; every list and gender button disabled.
  bool OnInitDialog();
  // Brings all six rows into line with their check boxes.
  void OnSlotClicked();
  // "Lay Eggs": the egg order, then the dialog ends with the OK result.
  void OnOK();

  // The slots as the controls hold them.
  std::array<EggSlot, kEggSlots> ReadSlots() const;
  QWidget* GetDlgItem(int id) const { return controls_.Item(id); }
  const qt::DialogControls& controls() const { return controls_; }
  const EggOrderOutcome& outcome() const { return outcome_; }
  // Each complete egg's inbreeding coefficient, beside the controls.
  EggKinshipDisplay& kinship() { return *kinship_; }

 protected:
  void accept() override { OnOK(); }

 private:
  void ShowMessage(std::string_view text) override { prompts_.MessageBox(this, text); }

  Registry& registry_;
  std::optional<RegistryKeyPath> hatcheryKey_;
  files::FileSystem& files_;
  qt::ShellPrompts& prompts_;
  qt::DialogControls controls_;
  EggOrderOutcome outcome_;
  EggKinshipDisplay* kinship_ = nullptr;  // owned by the dialog
};

}  // namespace quillary
