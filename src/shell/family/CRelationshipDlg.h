#pragma once

#include <QDialog>
#include <QLabel>
#include <QListWidget>
#include <cstdint>
#include <memory>
#include <string>

#include "catalogue/CreatureRecord.h"
#include "family/PopulationGraph.h"
#include "kinship/Kinship.h"
#include "kinship/Pedigree.h"

namespace quillary {

inline constexpr std::string_view kRelationshipText = "Relationship...";

// How the creature chosen in the tree is related to a second one, chosen from a list of every
// creature sorted by name (typing a name's first letters goes to it): the relationship in
// words, the kinship, and the common ancestors of each line of descent. Run modally, so the
// catalogue it was made from stays as it is while it is open.
class CRelationshipDlg final : public QDialog {
 public:
  CRelationshipDlg(const CreatureRecord* first, const CreatureRecord* focus,
                   QWidget* parent = nullptr);

  QListWidget& others() { return *others_; }
  // What the dialog says of the pair now chosen.
  QString report() const { return report_->text(); }

  // The text for the creature chosen in the tree and `other`.
  std::string Report(std::uint32_t other);

 private:
  void ShowChosen();

  PopulationGraph graph_;
  kinship::Pedigree pedigree_;
  kinship::Kinship kinship_;
  std::uint32_t focus_ = PopulationGraph::kNone;
  QListWidget* others_ = nullptr;
  QLabel* report_ = nullptr;
};

}  // namespace quillary
