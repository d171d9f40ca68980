/*
 * Tells in words how one creature is related to another picked from a list. The constructor turns
 * the record list into a graph, the graph into a pedigree and the pedigree into kinships, then
 * fills the list widget. Moving to a row leads through ShowChosen to Report, whose text goes into
 * the label below. Creatures are passed around as indices into the graph, and focus_ is such an
 * index or kNone.
 */
#include "shell/family/CRelationshipDlg.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <vector>

#include "kinship/Relationship.h"
#include "text/DisplayOrder.h"

namespace quillary {
namespace {

QString FromUtf8(const std::string& text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

// The initialisers run in the order the members are declared, which matters here: the pedigree is
// made from graph_ and kinship_ from pedigree_.
CRelationshipDlg::CRelationshipDlg(const CreatureRecord* first, const CreatureRecord* focus,
                                   QWidget* parent)
    : QDialog(parent), graph_(first), pedigree_(kinship::PedigreeOf(graph_)), kinship_(pedigree_) {
  // A record the graph does not find leaves focus_ at kNone; the name is then empty and ShowChosen
  // keeps the report blank.
  if (const auto found = graph_.CreatureOf(focus)) focus_ = *found;
  const std::string name =
      focus_ == PopulationGraph::kNone ? std::string() : kinship::CreatureText(graph_, focus_);
  setWindowTitle(QStringLiteral("Relationship of %1").arg(FromUtf8(name)));
  setSizeGripEnabled(true);

  auto* layout = new QVBoxLayout(this);
  auto* prompt = new QLabel(QStringLiteral("How is %1 related to:").arg(FromUtf8(name)), this);
  layout->addWidget(prompt);
  others_ = new QListWidget(this);
  prompt->setBuddy(others_);
  // Every exported creature but the one chosen, by name as the lists of the clinic sort them,
  // equal names in the catalogue's order.
  std::vector<std::uint32_t> order;
  for (std::uint32_t i = 0; i < graph_.creatures().size(); ++i)
    if (graph_.creatures()[i].known() && i != focus_) order.push_back(i);
  std::stable_sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
    return CompareForDisplay(graph_.creatures()[a].name, graph_.creatures()[b].name) < 0;
  });
  for (const std::uint32_t i : order) {
    auto* item = new QListWidgetItem(FromUtf8(kinship::CreatureText(graph_, i)), others_);
    // Sorting has parted row numbers from graph indices, so the item carries its creature's index
    // for ShowChosen.
    item->setData(Qt::UserRole, i);
  }
  layout->addWidget(others_, 1);
  report_ = new QLabel(this);
  report_->setWordWrap(true);
  report_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  report_->setMinimumHeight(90);
  report_->setAlignment(Qt::AlignTop | Qt::AlignLeft);
  layout->addWidget(report_);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);

  // Connected before the first row is chosen, so that this choice already fills the report.
  connect(others_, &QListWidget::currentRowChanged, this, [this] { ShowChosen(); });
  if (others_->count() > 0) others_->setCurrentRow(0);
  others_->setFocus();
  resize(520, 480);
}

// focus_ goes to Relate unchecked, so it must not be kNone; ShowChosen tests that first.
std::string CRelationshipDlg::Report(std::uint32_t other) {
  const auto relationship = kinship::Relate(pedigree_, kinship_, focus_, other);
  // Appended, not "literal" + string, which GCC 12 warns of falsely (its bug 105329).
  std::string text = "Kinship ";
  text += kinship::DecimalText(relationship.kinship);
  if (relationship.lines.empty()) return text += ": not related.";
  for (const auto& line : relationship.lines)
    text.append("\n").append(kinship::LineText(graph_, focus_, other, line));
  return text;
}

void CRelationshipDlg::ShowChosen() {
  const QListWidgetItem* item = others_->currentItem();
  if (!item || focus_ == PopulationGraph::kNone) {
    report_->clear();
    return;
  }
  report_->setText(FromUtf8(Report(item->data(Qt::UserRole).toUInt())));
}

}  // namespace quillary
