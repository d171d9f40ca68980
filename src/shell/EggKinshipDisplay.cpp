/*
 * Tells the player of the egg clinic how closely the chosen parents of an egg are related. The
 * constructor finds the rows' pictures, places one line of text and connects the check box and
 * lists of each row to Refresh. Refresh reads the rows afresh, has Describe word them, and sets
 * the tooltips and the line; TextFor gives the same tooltip text on request. Describe builds the
 * graph, pedigree and kinship at the first complete row and reuses them afterwards.
 */
#include "shell/EggKinshipDisplay.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QPushButton>

#include "kinship/Relationship.h"
#include "qt/resources/ResourceIds.h"

namespace quillary {

using namespace quillary::resources;

namespace {

QString FromUtf8(const std::string& text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

EggKinshipDisplay::EggKinshipDisplay(QDialog& clinic, const qt::DialogControls& controls,
                                     Slots slots, Catalogue catalogue)
    : QObject(&clinic),
      controls_(controls),
      slots_(std::move(slots)),
      catalogue_(std::move(catalogue)) {
  // The eggs' pictures have no id of their own: they are found by their place in the template.
  const auto& made = controls.inTemplateOrder();
  const auto& templates = EggClinicTemplate().controls;
  for (std::size_t i = 0; i < templates.size() && i < made.size(); ++i) {
    // The distance from kFirstEggIcon gives the egg: that icon is egg 1, the next one egg 2.
    // `made` runs parallel to the template's list, so one index serves both.
    const int egg = templates[i].icon - kFirstEggIcon + 1;
    if (templates[i].kind == ControlKind::kIcon && egg >= 1 && egg <= kEggSlots)
      pictures_[static_cast<std::size_t>(egg - 1)] = made[i];
  }
  // The line takes the strip between the two buttons, which the template leaves empty.
  line_ = new QLabel(&clinic);
  line_->setObjectName(QStringLiteral("eggKinship"));
  line_->setAlignment(Qt::AlignCenter);
  const QWidget* cancel = controls.Item(kCancel);
  const QWidget* lay = controls.Item(kOk);
  if (cancel && lay) {
    // The gap is kept on both sides. With Cancel's right edge at 59, a gap of 6 and "Lay Eggs" at
    // 200, the line starts at 65 and is 129 wide, so it ends at 193.
    const int gap = controls.units().X(4);
    line_->setGeometry(cancel->geometry().right() + gap, cancel->y(),
                       lay->x() - gap - cancel->geometry().right() - gap, cancel->height());
  }
  for (int k = 1; k <= kEggSlots; ++k) {
    auto refresh = [this, k] { Refresh(k); };
    if (auto* box = controls.As<QCheckBox>(SlotCheckBox(k)))
      connect(box, &QCheckBox::toggled, this, refresh);
    for (const int id : {FatherList(k), MotherList(k)})
      if (auto* list = controls.As<QComboBox>(id))
        connect(list, &QComboBox::currentIndexChanged, this, refresh);
  }
}

std::optional<std::pair<QString, QString>> EggKinshipDisplay::Describe(const EggSlot& slot) {
  if (!slot.set || !slot.father || !slot.mother) return std::nullopt;
  // Kept as long as the display lives: the main window holds back a newly loaded catalogue while
  // the clinic is open, so the graph does not go stale.
  if (!graph_) {
    graph_ = std::make_unique<PopulationGraph>(catalogue_());
    pedigree_ = std::make_unique<kinship::Pedigree>(kinship::PedigreeOf(*graph_));
    kinship_ = std::make_unique<kinship::Kinship>(*pedigree_);
  }
  const auto mother = graph_->CreatureOf(slot.mother), father = graph_->CreatureOf(slot.father);
  // A parent that the graph does not hold makes the row count as incomplete.
  if (!mother || !father) return std::nullopt;
  const auto relationship = kinship::Relate(*pedigree_, *kinship_, *mother, *father);
  const std::string f = kinship::DecimalText(relationship.kinship);
  std::string words = "not related", sentence = "The parents are not related.";
  if (!relationship.lines.empty()) {
    const auto& nearest = relationship.lines.front();
    words = kinship::PairWords(nearest);
    // The mother is one here, whatever else she is.
    // Appended: "literal" + a new string makes GCC 12 warn falsely (its bug 105329).
    sentence = "The mother, ";
    sentence.append(kinship::CreatureText(*graph_, *mother)).append(", is the father ");
    sentence.append(kinship::CreatureText(*graph_, *father)).append("'s ");
    sentence.append(kinship::RelationshipWords(nearest, kinship::Sex::kFemale)).append(".");
    if (*mother == *father) sentence = "The father and the mother are the same creature.";
  }
  return std::pair{FromUtf8("F " + f + ": the egg's inbreeding coefficient. " + sentence),
                   FromUtf8("F " + f + ", " + words)};
}

QString EggKinshipDisplay::TextFor(int k) {
  const auto slot = slots_()[static_cast<std::size_t>(k - 1)];
  const auto text = Describe(slot);
  return text ? QStringLiteral("Egg %1: ").arg(k) + text->first : QString();
}

void EggKinshipDisplay::Refresh(int k) {
  // One reading serves the changed row and the search below, so both see the same state.
  const auto rows = slots_();
  const auto text = Describe(rows[static_cast<std::size_t>(k - 1)]);
  const QString tip = text ? QStringLiteral("Egg %1: ").arg(k) + text->first : QString();
  for (QWidget* w : {pictures_[static_cast<std::size_t>(k - 1)], controls_.Item(SlotCheckBox(k)),
                     controls_.Item(FatherList(k)), controls_.Item(MotherList(k))})
    if (w) w->setToolTip(tip);
  // The line follows the row changed last; when that one is incomplete, the first complete one.
  std::optional<std::pair<QString, QString>> shown = text;
  shown_ = text ? k : 0;
  // With row 3 just unticked and rows 2 and 5 complete, the line turns to egg 2. With no complete
  // row, shown_ stays 0 and the line is emptied.
  for (int other = 1; other <= kEggSlots && !shown; ++other)
    if ((shown = Describe(rows[static_cast<std::size_t>(other - 1)]))) shown_ = other;
  const QString line = shown ? QStringLiteral("Egg %1: ").arg(shown_) + shown->second : QString();
  line_->setText(QFontMetrics(line_->font()).elidedText(line, Qt::ElideRight, line_->width()));
  line_->setToolTip(shown ? QStringLiteral("Egg %1: ").arg(shown_) + shown->first : QString());
}

}  // namespace quillary
