// The save chooser as the player meets it: Qt's own file dialog, driven by its controls.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <functional>
#include <string>

#include "qt/ShellPrompts.h"
#include "support/FileText.h"
#include "support/TempDir.h"

namespace quillary {
namespace {

const std::vector<std::string> kChartTypes = {"SVG picture (*.svg)", "PNG picture (*.png)"};

TEST(SaveChooser, TheTypeFollowsTheExtensionTyped) {
  struct Case {
    const char* path;
    std::size_t chosen, expected;
  };
  for (const Case& c :
       {Case{"/h/chart2.png", 0, 1}, Case{"/h/chart2.PNG", 0, 1}, Case{"/h/chart2.svg", 1, 0},
        Case{"/h/chart2.foo", 1, 1}, Case{"/h/chart2.foo", 0, 0}, Case{"/h/a.png/chart", 0, 0}})
    EXPECT_EQ(qt::SaveTypeOf(QString::fromUtf8(c.path), kChartTypes, c.chosen), c.expected)
        << c.path << " chosen " << c.chosen;
  EXPECT_EQ(qt::TypeExtension("GEDCOM for genealogy programs (*.ged)"), "ged");
  EXPECT_EQ(qt::SuggestedFileName("Alice"), "Alice");
  EXPECT_EQ(qt::SuggestedFileName("A/B\\C:D*?\"<>|\x01"), "A_B_C_D_______");
  EXPECT_EQ(qt::SuggestedFileName(" .. "), "family");
  EXPECT_EQ(qt::SuggestedFileName(""), "family");
}

// Runs `steps` one after another on the modal dialogs that come up, each once its dialog is
// there, while `run` waits in the chooser.
void Driving(std::vector<std::function<bool(QWidget&)>> steps, const std::function<void()>& run) {
  std::size_t next = 0;
  QObject context;  // its end cancels the polls still waiting
  std::function<void()> poll = [&] {
    if (next >= steps.size()) return;
    // Polled again first: a step may open a dialog of its own and wait in it.
    QTimer::singleShot(20, &context, poll);
    QWidget* modal = QApplication::activeModalWidget();
    if (modal && !steps[next++](*modal)) --next;
  };
  QTimer::singleShot(20, &context, poll);
  run();
  EXPECT_EQ(next, steps.size()) << "every step ran";
}

std::function<bool(QWidget&)> Type(const QString& name) {
  return [name](QWidget& modal) {
    auto* dialog = qobject_cast<QFileDialog*>(&modal);
    if (!dialog) return false;
    dialog->findChild<QLineEdit*>("fileNameEdit")->setText(name);
    QMetaObject::invokeMethod(dialog, "accept");  // as the Save button does
    return true;
  };
}

TEST(SaveChooser, ANameWithoutExtensionGetsOneBeforeTheChooserAsksToReplace) {
  support::TempDir dir;
  support::WriteText(dir / "fam2.ged", "old");
  qt::QtShellPrompts prompts;
  const std::vector<std::string> types = {"GEDCOM for genealogy programs (*.ged)",
                                          "Graphviz graph (*.dot)"};
  const QString typed = QString::fromStdString((dir / "fam2").string());
  std::optional<qt::SaveChoice> choice;
  QString asked, suggested;
  Driving(
      {[&](QWidget& modal) {
         auto* dialog = qobject_cast<QFileDialog*>(&modal);
         if (!dialog) return false;
         suggested = dialog->findChild<QLineEdit*>("fileNameEdit")->text();
         return true;
       },
       Type(typed),
       [&](QWidget& modal) {
         auto* box = qobject_cast<QMessageBox*>(&modal);
         if (!box) return false;
         asked = box->text();
         box->button(QMessageBox::No)->click();
         return true;
       },
       [&](QWidget& modal) {
         auto* dialog = qobject_cast<QFileDialog*>(&modal);
         if (!dialog) return false;
         dialog->reject();
         return true;
       }},
      [&] { choice = prompts.ChooseFileToSave(nullptr, "Export Family Tree", types, "family"); });
  EXPECT_EQ(suggested, "family");
  EXPECT_TRUE(asked.contains("fam2.ged")) << asked.toStdString();
  EXPECT_FALSE(choice) << "refusing to replace it and cancelling saves nothing";
  EXPECT_EQ(support::ReadText(dir / "fam2.ged"), "old");

  // A new name gets the type's extension; chart2.png is PNG whatever the filter.
  Driving({Type(QString::fromStdString((dir / "fam3").string()))},
          [&] { choice = prompts.ChooseFileToSave(nullptr, "Export", types, "family"); });
  ASSERT_TRUE(choice);
  EXPECT_EQ(choice->path, (dir / "fam3.ged").string());
  EXPECT_EQ(choice->type, 0u);
  Driving({Type(QString::fromStdString((dir / "chart2.png").string()))},
          [&] { choice = prompts.ChooseFileToSave(nullptr, "Save", kChartTypes, "Alice"); });
  ASSERT_TRUE(choice);
  EXPECT_EQ(choice->path, (dir / "chart2.png").string());
  EXPECT_EQ(choice->type, 1u);
}

}  // namespace
}  // namespace quillary
