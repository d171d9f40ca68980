/*
 * Offers a context menu on the tree view and carries out its commands. A request settles which
 * index is meant, MenuFor resolves it to a record through RecordAt, and the dialog actions take
 * that record along to a modal window; the export works on the whole catalogue instead. The
 * catalogue and the main directory are functions called when needed, so what is loaded at that
 * moment counts.
 */
#include "shell/family/FamilyMenu.h"

#include <string>

#include "family/DotWriter.h"
#include "family/GedcomWriter.h"
#include "family/PopulationGraph.h"
#include "platform/files/FileSystem.h"
#include "shell/family/CRelationshipDlg.h"
#ifdef QUILLARY_CHART
#include "shell/family/CFamilyChartDlg.h"
#endif

namespace quillary {

// As a child of the tree this object is deleted with it; the model, files and prompts are held by
// reference and must outlive its use.
FamilyMenu::FamilyMenu(QTreeView& tree, qt::LineageItemModel& model, files::FileSystem& files,
                       qt::ShellPrompts& prompts, Catalogue catalogue, MainDirectory mainDirectory)
    : QObject(&tree),
      tree_(tree),
      model_(model),
      files_(files),
      prompts_(prompts),
      catalogue_(std::move(catalogue)),
      mainDirectory_(std::move(mainDirectory)) {
  tree_.setContextMenuPolicy(Qt::CustomContextMenu);
  connect(&tree_, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
    if (!catalogue_()) return;  // nothing loaded, nothing to offer
    // From the keyboard the menu is for the current item; from the mouse, the one under it.
    QModelIndex index = tree_.indexAt(at);
    if (!index.isValid() && !tree_.underMouse()) index = tree_.currentIndex();
    const auto menu = MenuFor(index);
    // The position is in the viewport's coordinates. exec returns once the menu has closed, and
    // `menu` owns it until then.
    menu->exec(tree_.viewport()->mapToGlobal(at));
  });
}

// The model gives a record's position, so the list is walked from its head: position 0 is the
// first record, position 2 takes two steps along pNext. A list that ends too early gives null.
const CreatureRecord* FamilyMenu::RecordAt(const QModelIndex& index) const {
  const LineageModel* tree = model_.tree();
  if (!index.isValid() || !tree) return nullptr;
  const auto position = tree->RecordPosition(model_.ItemOf(index));
  if (!position) return nullptr;
  const CreatureRecord* r = catalogue_();
  for (std::uint32_t i = 0; r && i < *position; ++i) r = r->pNext;
  return r;
}

// The actions keep the raw record pointer, so the menu must not be used once the catalogue it was
// made from is gone.
std::unique_ptr<QMenu> FamilyMenu::MenuFor(const QModelIndex& index) {
  auto menu = std::make_unique<QMenu>(&tree_);
#ifdef QUILLARY_CHART
  const CreatureRecord* record = RecordAt(index);
  QAction* chart = menu->addAction(QString::fromUtf8(kFamilyChartText.data()), this,
                                   [this, record] { OpenChart(record); });
  chart->setEnabled(record != nullptr);
#else
  const CreatureRecord* record = RecordAt(index);
#endif
  QAction* relationship = menu->addAction(QString::fromUtf8(kRelationshipText.data()), this,
                                          [this, record] { OpenRelationship(record); });
  relationship->setEnabled(record != nullptr);
  menu->addAction(QString::fromUtf8(kExportFamilyTreeText.data()), this,
                  [this] { ExportFamilyTree(); });
  return menu;
}

void FamilyMenu::OpenChart([[maybe_unused]] const CreatureRecord* record) {
#ifdef QUILLARY_CHART
  if (!record) return;
  CFamilyChartDlg chart(catalogue_(), record, mainDirectory_(), files_, prompts_, tree_.window());
  prompts_.RunModal(chart);
#endif
}

void FamilyMenu::OpenRelationship(const CreatureRecord* record) {
  if (!record) return;
  CRelationshipDlg dialog(catalogue_(), record, tree_.window());
  prompts_.RunModal(dialog);
}

void FamilyMenu::ExportFamilyTree() {
  const CreatureRecord* first = catalogue_();
  if (!first) return;
  // The file is chosen before the graph is built, so cancelling costs no work.
  const auto choice = prompts_.ChooseFileToSave(
      tree_.window(), "Export Family Tree",
      {"GEDCOM for genealogy programs (*.ged)", "Graphviz graph (*.dot)"}, "family");
  if (!choice) return;
  const PopulationGraph graph(first);
  std::string text;
  const TextSink sink = AppendingTo(text);
  // The type counts the choices above from 0, so 0 is GEDCOM and the other is DOT.
  if (choice->type == 0) {
    WriteGedcom(graph, sink, ExportedToday(mainDirectory_(), files_));
  } else {
    DotOptions options;
    options.mainDirectory = mainDirectory_();
    WriteDot(graph, sink, options);
  }
  if (const auto saved = files_.SaveFile(choice->path, text); !saved)
    prompts_.MessageBox(tree_.window(), "The family tree could not be saved as " + choice->path +
                                            ". " + files::Describe(saved.error()));
}

}  // namespace quillary
