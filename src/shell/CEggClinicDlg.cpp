/*
 * Runs the egg clinic: the constructor builds and connects the controls, DoModal fills them and
 * shows the dialog, and OK turns the ticked slots into an order for LayEggs. The list items carry
 * pointers to the catalogue's records, so those records must outlive the dialog. The first
 * creature and the genetics folder are read when the lists are filled, so both have to be set
 * before DoModal. ReadSlots is the one way from controls to slots, shared by the kinship display
 * and OnOK.
 */
#include "shell/CEggClinicDlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>

#include "qt/Pictures.h"
#include "qt/resources/ResourceIds.h"
#include "shell/EggKinshipDisplay.h"
#include "text/DisplayOrder.h"
#include "text/Utf8.h"

// Lets a QVariant hold a record pointer as a list item's data. It stands outside the namespace
// because the macro specialises a template of Qt's.
Q_DECLARE_METATYPE(const quillary::CreatureRecord*)

namespace quillary {

using namespace quillary::resources;

namespace {

const CreatureRecord* RecordOf(const QComboBox* list, int index) {
  // An empty list has the current index -1, which ends here as no record.
  if (!list || index < 0) return nullptr;
  return list->itemData(index).value<const CreatureRecord*>();
}

// The candidates as every list shows them: by name in alphabetical order, equal names in
// catalogue order (as each addition went after the equal names already there).
std::vector<std::pair<QString, const CreatureRecord*>> SortedByName(
    const std::vector<const CreatureRecord*>& candidates) {
  std::vector<std::pair<std::string, const CreatureRecord*>> named;
  for (const CreatureRecord* record : candidates) {
    std::string name;
    AppendWindows1252AsUtf8(name, record->pszName);
    named.emplace_back(std::move(name), record);
  }
  // The sort has to be a stable one: it is what keeps equal names in catalogue order.
  std::stable_sort(named.begin(), named.end(), [](const auto& a, const auto& b) {
    return CompareForDisplay(a.first, b.first) < 0;
  });
  std::vector<std::pair<QString, const CreatureRecord*>> items;
  for (const auto& [name, record] : named)
    items.emplace_back(QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())), record);
  return items;
}

}  // namespace

CEggClinicDlg::CEggClinicDlg(Registry& registry, std::optional<RegistryKeyPath> hatcheryKey,
                             files::FileSystem& files, qt::ShellPrompts& prompts, QWidget* parent)
    : QDialog(parent),
      registry_(registry),
      hatcheryKey_(std::move(hatcheryKey)),
      files_(files),
      prompts_(prompts),
      controls_(qt::BuildDialog(*this, EggClinicTemplate())) {
  for (int k = 1; k <= kEggSlots; ++k) {
    // A box's clicked signal comes from the player's action and not from setChecked, so code that
    // ticks a box must update the enabling itself.
    if (auto* box = controls_.As<QCheckBox>(SlotCheckBox(k)))
      connect(box, &QCheckBox::clicked, this, [this] { OnSlotClicked(); });
  }
  if (auto* lay = controls_.As<QPushButton>(kOk))
    connect(lay, &QPushButton::clicked, this, [this] { OnOK(); });
  if (auto* cancel = controls_.As<QPushButton>(kCancel))
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  // Both callbacks read the dialog when they are called, so the display sees the slots as they
  // then stand and a first creature set after construction.
  kinship_ = new EggKinshipDisplay(
      *this, controls_, [this] { return ReadSlots(); }, [this] { return m_pFirstCreature; });
}

int CEggClinicDlg::DoModal() {
  // The lists are filled by adding to them, without clearing, so a dialog object is meant for one
  // run.
  OnInitDialog();
  return prompts_.RunModal(*this);
}

bool CEggClinicDlg::OnInitDialog() {
  // Each candidate was added to every list in turn and made its selection: the lists end
  // sorted, with the last candidate selected.
  const auto candidates = EggCandidates(files_, m_pFirstCreature, m_szGeneticsDir);
  const auto items = SortedByName(candidates);
  // Father and mother ids alternate without gaps, 1023 and 1024 for slot 1 up to 1033 and 1034 for
  // slot 6, so one loop reaches both kinds of list.
  for (int id = FatherList(1); id <= MotherList(kEggSlots); ++id) {
    auto* list = controls_.As<QComboBox>(id);
    if (!list) continue;
    for (const auto& [name, record] : items) {
      list->addItem(name, QVariant::fromValue(record));
      // The last candidate in catalogue order need not be last in the list: with Zed then Ada, the
      // list reads Ada, Zed and index 0 is selected. With no candidates the loop body does not
      // run, so back() is not called on an empty vector.
      if (record == candidates.back()) list->setCurrentIndex(list->count() - 1);
    }
  }
  const QIcon male = qt::Icon(kMaleIcon), female = qt::Icon(kFemaleIcon);
  for (int k = 1; k <= kEggSlots; ++k) {
    auto* m = controls_.As<QPushButton>(MaleButton(k));
    auto* f = controls_.As<QPushButton>(FemaleButton(k));
    if (!m || !f) continue;
    (DefaultGender(k) == EggGender::kMale ? m : f)->setChecked(true);
    m->setIcon(male);
    f->setIcon(female);
    m->setIconSize(QSize(24, 24));
    f->setIconSize(QSize(24, 24));
  }
  // The empty array stands for no slot ticked, the state in which the dialog opens.
  ApplySlotEnabling({}, [this](int id, bool enabled) {
    if (auto* control = GetDlgItem(id)) control->setEnabled(enabled);
  });
  if (auto* first = GetDlgItem(SlotCheckBox(1))) first->setFocus();
  return true;
}

// Reads the whole set of boxes again instead of tracking which one changed; slot k is at index k -
// 1, and a missing box counts as unticked.
void CEggClinicDlg::OnSlotClicked() {
  std::array<bool, kEggSlots> ticked{};
  for (int k = 1; k <= kEggSlots; ++k) {
    const auto* box = controls_.As<QCheckBox>(SlotCheckBox(k));
    ticked[static_cast<std::size_t>(k - 1)] = box && box->isChecked();
  }
  ApplySlotEnabling(ticked, [this](int id, bool enabled) {
    if (auto* control = GetDlgItem(id)) control->setEnabled(enabled);
  });
}

std::array<EggSlot, kEggSlots> CEggClinicDlg::ReadSlots() const {
  std::array<EggSlot, kEggSlots> slots{};
  for (int k = 1; k <= kEggSlots; ++k) {
    EggSlot& slot = slots[static_cast<std::size_t>(k - 1)];
    const auto* box = controls_.As<QCheckBox>(SlotCheckBox(k));
    slot.set = box && box->isChecked();
    // An unticked slot keeps its default values, whatever its lists show.
    if (!slot.set) continue;
    const auto* fathers = controls_.As<QComboBox>(FatherList(k));
    const auto* mothers = controls_.As<QComboBox>(MotherList(k));
    slot.father = fathers ? RecordOf(fathers, fathers->currentIndex()) : nullptr;
    slot.mother = mothers ? RecordOf(mothers, mothers->currentIndex()) : nullptr;
    const auto* male = controls_.As<QPushButton>(MaleButton(k));
    // The male button alone decides: unless it is there and checked, the slot is female.
    slot.gender = male && male->isChecked() ? EggGender::kMale : EggGender::kFemale;
  }
  return slots;
}

void CEggClinicDlg::OnOK() {
  // The outcome is stored before the dialog closes, so it is there once DoModal returns. Cancel
  // goes straight to reject and leaves it untouched.
  outcome_ = LayEggs(ReadSlots(), m_szGeneticsDir, registry_, hatcheryKey_, *this, files_);
  QDialog::accept();
}

}  // namespace quillary
