// Writes a PNG of Quillary's windows on the installation in WINEPREFIX (the demo prefix, say),
// for people to look at. Runs without a display.
//
//   quillary-screenshot OUT.png [main|descendants|about|clinic|chart|relationship]
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QPixmap>
#include <QRadioButton>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "catalogue/Installations.h"
#include "qt/ShellPrompts.h"
#include "qt/resources/ResourceIds.h"
#include "shell/CAboutBox.h"
#include "shell/CEggClinicDlg.h"
#include "shell/CLineageDlg.h"

namespace {

// Answers every prompt at once: messages are dismissed, the folder browser cancelled, and a
// modal dialog is photographed instead of run.
class Photographer final : public quillary::qt::ShellPrompts {
 public:
  explicit Photographer(const char* out) : out_(out) {}
  void MessageBox(QWidget*, std::string_view) override {}
  std::optional<std::string> BrowseForFolder(QWidget*, std::string_view,
                                             const std::vector<std::string>&) override {
    return std::nullopt;
  }
  std::optional<quillary::qt::SaveChoice> ChooseFileToSave(QWidget*, std::string_view,
                                                           const std::vector<std::string>&,
                                                           std::string_view) override {
    return std::nullopt;
  }
  std::optional<std::size_t> ChooseInstallation(
      QWidget*, std::string_view, const std::vector<quillary::qt::InstallationRow>&) override {
    return std::nullopt;
  }
  int RunModal(QDialog& dialog) override {
    dialog.show();
    QApplication::processEvents();
    if (dialog.windowTitle() == "Hatchery Egg Clinic") {
      for (int k : {1, 3}) {
        if (auto* box = dialog.findChild<QCheckBox*>(
                QStringLiteral("control%1").arg(quillary::resources::SlotCheckBox(k))))
          box->click();
      }
      // Egg 3 of two of the demo's double first cousins, for the kinship line beside the buttons.
      auto choose = [&](int id, const char* name) {
        if (auto* list = dialog.findChild<QComboBox*>(QStringLiteral("control%1").arg(id)))
          if (const int at = list->findText(QString::fromUtf8(name)); at >= 0)
            list->setCurrentIndex(at);
      };
      choose(quillary::resources::FatherList(3), "Vaughan");
      choose(quillary::resources::MotherList(3), "Tegan");
      QApplication::processEvents();
    }
    saved = dialog.grab().save(out_);
    return QDialog::Rejected;
  }
  bool saved = false;

 private:
  const char* out_;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(
        stderr,
        "usage: quillary-screenshot OUT.png [main|descendants|about|clinic|chart|relationship]\n");
    return 2;
  }
  if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY") && !std::getenv("QT_QPA_PLATFORM"))
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication application(argc, argv);
  const std::string_view what = argc > 2 ? argv[2] : "main";
  auto& files = quillary::files::HostFileSystem();
  const auto installations = quillary::FindInstallations(
      quillary::FindInstallationPlaces(quillary::HostEnvironment::FromProcess(), files), files);
  Photographer photographer(argv[1]);
  quillary::CLineageDlg window(installations, files, photographer);
  window.OnInitDialog();
  window.RunUntilLoaded();  // the picture is of the world loaded, not of "Loading ..."
  // As the player asks for it: the Descendants button, checked, shows the descendant view.
  if (what == "descendants")
    if (auto* descendants = window.findChild<QRadioButton*>(
            QStringLiteral("control%1").arg(quillary::resources::kDescendantsButton)))
      descendants->click();
  if (what == "about") {
    window.OnAbout();
  } else if (what == "clinic") {
    window.OnEggs();
  } else if (what == "chart") {
    // The family chart of the first creature of the tree.
    auto& menu = window.familyMenu();
    menu.OpenChart(menu.RecordAt(window.treeModel().index(0, 0)));
  } else if (what == "relationship") {
    // The relationship of the tree's first creature to the first of the others.
    auto& menu = window.familyMenu();
    menu.OpenRelationship(menu.RecordAt(window.treeModel().index(0, 0)));
  } else {
    QApplication::processEvents();
    photographer.saved = window.grab().save(argv[1]);
  }
  if (!photographer.saved) {
    std::fprintf(stderr, "quillary-screenshot: could not write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
