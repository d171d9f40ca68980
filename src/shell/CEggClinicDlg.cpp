#include "shell/CEggClinicDlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>

#include "platform/qt/Pictures.h"
#include "resources/ResourceIds.h"
#include "text/CaseFold.h"
#include "text/Utf8.h"

Q_DECLARE_METATYPE(const quillary::CreatureRecord*)

namespace quillary {

using namespace quillary::resources;

namespace {

const CreatureRecord* RecordOf(const QComboBox* list, int index) {
  if (!list || index < 0) return nullptr;
  return list->itemData(index).value<const CreatureRecord*>();
}

// Adds `record` at its place in a list sorted by name without regard to case (after any equal
// name), keeping the record with the item; the new item's index.
int AddSorted(QComboBox& list, const CreatureRecord* record) {
  int at = 0;
  while (at < list.count() && CompareNoCase(RecordOf(&list, at)->pszName, record->pszName) <= 0)
    ++at;
  std::string name;
  AppendWindows1252AsUtf8(name, record->pszName);
  list.insertItem(at, QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())),
                  QVariant::fromValue(record));
  return at;
}

}  // namespace

CEggClinicDlg::CEggClinicDlg(Registry& registry, qt::ShellPrompts& prompts, QWidget* parent)
    : QDialog(parent),
      registry_(registry),
      prompts_(prompts),
      controls_(qt::BuildDialog(*this, EggClinicTemplate())) {
  for (int k = 1; k <= kEggSlots; ++k) {
    if (auto* box = controls_.As<QCheckBox>(SlotCheckBox(k)))
      connect(box, &QCheckBox::clicked, this, [this] { OnSlotClicked(); });
  }
  if (auto* lay = controls_.As<QPushButton>(kOk))
    connect(lay, &QPushButton::clicked, this, [this] { OnOK(); });
  if (auto* cancel = controls_.As<QPushButton>(kCancel))
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

int CEggClinicDlg::DoModal() {
  OnInitDialog();
  return prompts_.RunModal(*this);
}

bool CEggClinicDlg::OnInitDialog() {
  const auto candidates = EggCandidates(m_pFirstCreature, m_szGeneticsDir);
  for (const CreatureRecord* record : candidates) {
    for (int id = FatherList(1); id <= MotherList(kEggSlots); ++id) {
      if (auto* list = controls_.As<QComboBox>(id)) list->setCurrentIndex(AddSorted(*list, record));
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
  ApplySlotEnabling({}, [this](int id, bool enabled) {
    if (auto* control = GetDlgItem(id)) control->setEnabled(enabled);
  });
  if (auto* first = GetDlgItem(SlotCheckBox(1))) first->setFocus();
  return true;
}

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
    if (!slot.set) continue;
    const auto* fathers = controls_.As<QComboBox>(FatherList(k));
    const auto* mothers = controls_.As<QComboBox>(MotherList(k));
    slot.father = fathers ? RecordOf(fathers, fathers->currentIndex()) : nullptr;
    slot.mother = mothers ? RecordOf(mothers, mothers->currentIndex()) : nullptr;
    const auto* male = controls_.As<QPushButton>(MaleButton(k));
    slot.gender = male && male->isChecked() ? EggGender::kMale : EggGender::kFemale;
  }
  return slots;
}

void CEggClinicDlg::OnOK() {
  outcome_ = LayEggs(ReadSlots(), m_szGeneticsDir, registry_, *this);
  QDialog::accept();
}

}  // namespace quillary
