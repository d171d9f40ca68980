#pragma once

#include <QDialog>
#include <QLabel>
#include <QObject>
#include <array>
#include <functional>
#include <memory>
#include <optional>

#include "catalogue/CreatureRecord.h"
#include "clinic/EggOrder.h"
#include "family/PopulationGraph.h"
#include "kinship/Kinship.h"
#include "kinship/Pedigree.h"
#include "qt/DialogBuilder.h"

namespace quillary {

// Beside the egg clinic's controls, never in their place: for each ticked egg whose father and
// mother are both chosen, the egg's inbreeding coefficient (the kinship of its parents) and, for
// related parents, how they are related. It shows as a tooltip on the row's picture, check box
// and lists, and as one line of text in the free space between "Cancel" and "Lay Eggs", for the
// row changed last. It reads the controls and sets none of them, so the laying is the clinic's
// alone; and it computes nothing until a row is complete, so opening the clinic costs no more.
class EggKinshipDisplay final : public QObject {
 public:
  using Slots = std::function<std::array<EggSlot, kEggSlots>()>;
  using Catalogue = std::function<const CreatureRecord*()>;
  // `slots` reads the rows as the clinic does; `catalogue` is the one the candidates come from.
  EggKinshipDisplay(QDialog& clinic, const qt::DialogControls& controls, Slots slots,
                    Catalogue catalogue);

  // What the row of egg `k` (1 to 6) says: the tooltip's text, empty for an incomplete row.
  QString TextFor(int k);
  QLabel& line() { return *line_; }

 private:
  void Refresh(int k);
  // The egg's F and the words for its parents; nothing for an incomplete row.
  std::optional<std::pair<QString, QString>> Describe(const EggSlot& slot);  // tooltip, line

  const qt::DialogControls& controls_;
  Slots slots_;
  Catalogue catalogue_;
  std::array<QWidget*, kEggSlots> pictures_{};
  QLabel* line_ = nullptr;
  int shown_ = 0;  // the row the line is about; 0: none
  // Made the first time a row is complete.
  std::unique_ptr<PopulationGraph> graph_;
  std::unique_ptr<kinship::Pedigree> pedigree_;
  std::unique_ptr<kinship::Kinship> kinship_;
};

}  // namespace quillary
