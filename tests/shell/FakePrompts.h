#pragma once

#include <QDialog>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "qt/ShellPrompts.h"

namespace quillary::support {

// Answers the window's prompts as a test tells it to, and writes down what was asked.
class FakePrompts final : public qt::ShellPrompts {
 public:
  std::vector<std::string> messages;
  std::vector<std::string> browseTitles;
  std::vector<std::string> modalTitles;
  std::optional<std::string> folder;  // the browser's answer; nothing: cancelled
  // What happens to a modal dialog; by default it is cancelled at once.
  std::function<int(QDialog&)> onModal = [](QDialog& d) {
    d.reject();
    return static_cast<int>(QDialog::Rejected);
  };

  void MessageBox(QWidget*, std::string_view text) override { messages.emplace_back(text); }
  std::vector<std::string> browsePlaces;
  std::optional<std::string> BrowseForFolder(QWidget*, std::string_view title,
                                             const std::vector<std::string>& places) override {
    browseTitles.emplace_back(title);
    browsePlaces = places;
    return folder;
  }
  std::vector<std::string> saveTitles;
  std::vector<std::string> suggestedNames;
  std::optional<qt::SaveChoice> saveAs;  // the save chooser's answer; nothing: cancelled
  std::optional<qt::SaveChoice> ChooseFileToSave(QWidget*, std::string_view title,
                                                 const std::vector<std::string>&,
                                                 std::string_view suggestedName) override {
    saveTitles.emplace_back(title);
    suggestedNames.emplace_back(suggestedName);
    return saveAs;
  }
  std::vector<std::vector<qt::InstallationRow>> installationLists;  // each list asked about
  std::optional<std::size_t> installation;  // the answer; nothing: cancelled
  std::optional<std::size_t> ChooseInstallation(
      QWidget*, std::string_view, const std::vector<qt::InstallationRow>& rows) override {
    installationLists.push_back(rows);
    return installation;
  }
  int RunModal(QDialog& dialog) override {
    modalTitles.push_back(dialog.windowTitle().toStdString());
    return onModal(dialog);
  }
};

}  // namespace quillary::support
