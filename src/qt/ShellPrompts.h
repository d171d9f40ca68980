#pragma once

#include <QDialog>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quillary::qt {

// A file to write, as a save chooser gives it: its path, and which of the offered file types
// the player picked, which decides what is written.
struct SaveChoice {
  std::string path;
  std::size_t type = 0;
};

// One installation of the game as the player is shown it.
struct InstallationRow {
  std::string kind, prefix, mainDirectory;  // paths in the file system's encoding
};

// What the window asks of the player, through one seam: tests answer in its place.
class ShellPrompts {
 public:
  virtual ~ShellPrompts() = default;
  // A message with an OK button only, no icon, the application title as caption, modal to
  // `owner`; returns when the player has dismissed it.
  virtual void MessageBox(QWidget* owner, std::string_view text) = 0;
  // A folder chooser with `title`, modal to `owner`, starting at the top of the file system
  // with the home folder and `places` (folders of this machine) at hand (on Windows the
  // system's own picker, opening on the first place): the chosen folder's path, or nothing
  // when the player cancelled.
  virtual std::optional<std::string> BrowseForFolder(QWidget* owner, std::string_view title,
                                                     const std::vector<std::string>& places) = 0;
  // Runs `dialog` modally (its owner disabled meanwhile) and returns its result.
  virtual int RunModal(QDialog& dialog) = 0;
  // A chooser of a file to write, with `title` and file `types` such as "GEDCOM (*.ged)", modal
  // to `owner`, suggesting `suggestedName` (UTF-8, any text: what a file name cannot hold is
  // replaced) in the home folder. A name typed without an extension gets the chosen type's
  // before the chooser asks whether to replace a file that exists; the type is the one whose
  // extension the name has, else the one chosen. Nothing when the player cancelled.
  virtual std::optional<SaveChoice> ChooseFileToSave(QWidget* owner, std::string_view title,
                                                     const std::vector<std::string>& types,
                                                     std::string_view suggestedName) = 0;
  // A small list of installations (kind, prefix, main directory) to pick one from, with
  // `title`, modal to `owner`: the index of the one picked, or nothing when the player
  // cancelled.
  virtual std::optional<std::size_t> ChooseInstallation(
      QWidget* owner, std::string_view title, const std::vector<InstallationRow>& rows) = 0;
};

// The extension of a file type such as "GEDCOM (*.ged)", "ged"; empty when it names none.
QString TypeExtension(const QString& type);
// What is written for the path chosen: the type whose extension `path` has (in any case), else
// `chosen`, the type selected in the chooser.
std::size_t SaveTypeOf(const QString& path, const std::vector<std::string>& types,
                       std::size_t chosen);
// `name` as a file name: separators, control characters and what Windows forbids in a name
// become '_'; "family" when nothing is left.
QString SuggestedFileName(std::string_view name);

// The prompts as the player sees them.
class QtShellPrompts final : public ShellPrompts {
 public:
  void MessageBox(QWidget* owner, std::string_view text) override;
  std::optional<std::string> BrowseForFolder(QWidget* owner, std::string_view title,
                                             const std::vector<std::string>& places) override;
  int RunModal(QDialog& dialog) override;
  std::optional<SaveChoice> ChooseFileToSave(QWidget* owner, std::string_view title,
                                             const std::vector<std::string>& types,
                                             std::string_view suggestedName) override;
  std::optional<std::size_t> ChooseInstallation(QWidget* owner, std::string_view title,
                                                const std::vector<InstallationRow>& rows) override;
};

// A path of the file layer (UTF-8 on Windows, the system's bytes elsewhere) as Qt holds it, and
// back. What comes back from Qt on Windows has the system's "\\" (Qt's dialogs give "/").
QString PathToQt(std::string_view path);
std::string PathFromQt(const QString& path);

// The caption of every message box: the program file's name without its extension.
QString ApplicationTitle();

}  // namespace quillary::qt
