/*
 * Runs one command from its arguments to an exit status. The arguments are parsed and checked for
 * options that exclude each other, then a main directory is settled on, and its creatures are
 * loaded into a linked catalogue through a window that shows nothing. One of three printers then
 * takes the first record: the kinship answers, the family file of the whole population, or the
 * lineage view. Messages go to `err` and results to `out`, so a script can read the output apart
 * from the complaints. The catalogue is owned here and freed after printing.
 */
#include "QuillaryTree.h"

#include <cerrno>
#include <filesystem>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "Arguments.h"
#include "KinshipCommands.h"
#include "TreePrinter.h"
#include "catalogue/CatalogueLoad.h"
#include "catalogue/GameInstallation.h"
#include "family/DotWriter.h"
#include "family/GedcomWriter.h"
#include "family/PopulationGraph.h"
#include "trees/LineageModel.h"

namespace quillary::tree_tool {
namespace {

// The main window as the load sees it: the companion has no controls, and prints its view
// once the load has ended.
class LoadOnlyWindow final : public CatalogueWindow, public ProgressControl {
 public:
  // Keeps a reference to `files`, which must outlive the window.
  explicit LoadOnlyWindow(files::FileSystem& files) : files_(files) {}
  bool loaded = false;  // the load counted entries and reached its view

  void SetStatusText(std::string_view) override {}
  // The window is its own progress bar, so the load gets a valid object whose steps do nothing.
  ProgressControl& ProgressBar() override { return *this; }
  void SetViewButtonCheck(ViewButton, bool) override {}
  void ShowAncestors() override { loaded = true; }
  files::FileSystem& Files() override { return files_; }
  void SetRange(int, int) override {}
  void SetStep(int) override {}
  void StepIt() override {}
  void SetPos(int) override {}

 private:
  files::FileSystem& files_;
};

// The flush is part of the test: a short text may sit in the stream's buffer, and a full disk or
// closed pipe then shows up when it is flushed.
bool WriteAll(std::FILE* out, std::string_view text) {
  return std::fwrite(text.data(), 1, text.size(), out) == text.size() && std::fflush(out) == 0;
}

// Why `directory` cannot be walked, or nothing when it can.
std::optional<std::string> DirectoryProblem(files::FileSystem& files,
                                            const std::string& directory) {
  // The listing itself is the test; PathExists merely chooses between the two messages once it has
  // failed.
  if (files.ListDirectory(directory)) return std::nullopt;
  if (!files.PathExists(directory)) return "no such directory";
  return "not a directory, or it cannot be read";
}

// The whole population as a family file; its files named relative to `mainDirectory`.
bool PrintFamilyFile(const CreatureRecord* first, Format format, const std::string& mainDirectory,
                     files::FileSystem& files, std::FILE* out) {
  const PopulationGraph graph(first);
  const TextSink sink = [out](std::string_view text) {
    // A short write returns false to the writer, and the result then fails below without a flush.
    return std::fwrite(text.data(), 1, text.size(), out) == text.size();
  };
  DotOptions dot;
  dot.mainDirectory = mainDirectory;
  // Every format but kGedcom ends up as DOT here, so the caller must pass just these two.
  const bool written = format == Format::kGedcom
                           ? WriteGedcom(graph, sink, ExportedToday(mainDirectory, files))
                           : WriteDot(graph, sink, dot);
  return written && std::fflush(out) == 0;
}

// The view, walked as the window's tree is, line by line.
bool PrintView(const CreatureRecord* first, const Arguments& args, std::FILE* out) {
  LineageModel model(
      first, args.view == View::kAncestors ? LineageView::kAncestors : LineageView::kDescendants,
      args.fileNames);
  return PrintLineage(model, out, args.format == Format::kJson ? TreeForm::kJson : TreeForm::kText,
                      args.depth);
}

// --relationship or --inbreeding; a usage error when a creature is not named clearly.
int PrintKinship(const CreatureRecord* first, const Arguments& args, std::FILE* out,
                 std::FILE* err) {
  const PopulationGraph graph(first);
  const bool json = args.format == Format::kJson;
  // Without a relationship this prints the inbreeding list, so the caller must have checked that
  // one of the two options was given.
  if (!args.relationship) return PrintInbreeding(graph, json, out) ? kPrinted : kWriteFailed;
  const auto a = FindCreature(graph, args.relationship->first);
  const auto b = FindCreature(graph, args.relationship->second);
  // Both keys are looked up first, but one message is printed: when neither is found, the error is
  // that of `a`.
  for (const auto* found : {&a, &b})
    if (const auto* error = std::get_if<std::string>(found)) {
      std::fprintf(err, "%s: %s\n", kProgramName.data(), error->c_str());
      return kUsageError;
    }
  // Neither std::get can throw here, since the loop has returned if either result held a text.
  return PrintRelationship(graph, std::get<std::uint32_t>(a), std::get<std::uint32_t>(b), json, out)
             ? kPrinted
             : kWriteFailed;
}

}  // namespace

int RunQuillaryTree(int argc, const char* const* argv, std::FILE* out, std::FILE* err,
                    const InstallationFinder& findInstallations, files::FileSystem& files) {
  // Skips the program's name, so argc must be at least 1; the views point into argv.
  const std::vector<std::string_view> line(argv + 1, argv + argc);
  const auto parsed = ParseArguments(line);
  if (const auto* error = std::get_if<UsageError>(&parsed)) {
    std::fprintf(err, "%s: %s\nTry '%s --help' for more information.\n", kProgramName.data(),
                 error->message.c_str(), kProgramName.data());
    return kUsageError;
  }
  const Arguments& args = std::get<Arguments>(parsed);
  const bool kinship = args.relationship || args.inbreeding;
  // This stands before the help and version branch, so a bad combination is a usage error even
  // beside --help.
  if (kinship && ((args.relationship && args.inbreeding) ||
                  (args.format != Format::kText && args.format != Format::kJson))) {
    std::fprintf(err, "%s: --relationship and --inbreeding go alone, as text or json\n",
                 kProgramName.data());
    return kUsageError;
  }
  if (args.help || args.version) {
    const std::string text =
        args.help ? HelpText() : std::string(kProgramName).append(" " QUILLARY_VERSION "\n");
    return WriteAll(out, text) ? kPrinted : kWriteFailed;
  }

  if (args.listGames && (args.mainDirectory || args.game || kinship)) {
    std::fprintf(err, "%s: --games goes alone\n", kProgramName.data());
    return kUsageError;
  }
  // An empty list with static lifetime lets both branches below yield a reference: nothing is
  // copied, and pointers to its elements stay usable further down.
  static const std::vector<Installation> kNone;
  // A MAIN_DIRECTORY without --games or --game skips the search, which can be slow.
  const std::vector<Installation>& installations =
      (args.listGames || args.game || !args.mainDirectory) && findInstallations
          ? findInstallations()
          : kNone;
  // One line per installation, tab-separated, with "-" for an empty prefix so that the column is
  // not blank. An empty list prints nothing and still returns kPrinted.
  if (args.listGames) {
    std::string text;
    for (const auto& installation : installations) {
      text.append(KindName(installation.kind)).append("\t");
      text.append(installation.prefix.empty() ? "-" : installation.prefix).append("\t");
      text.append(installation.game.directories.mainDirectory).append("\n");
    }
    return WriteAll(out, text) ? kPrinted : kWriteFailed;
  }
  const Installation* installation = installations.empty() ? nullptr : &installations.front();
  if (args.game) {
    // Replaces the default first installation even when nothing matches, so an unknown --game
    // cannot fall back to another one.
    installation = FindInstallationAt(installations, *args.game);
    // The installations' paths are the file system's own: the argument may be spelled otherwise.
    std::error_code error;
    // The error_code form reports a file system failure without throwing. A path such as
    // /games/a/../b becomes /games/b when no symbolic links are involved, and is then looked up
    // again if the spelling as given found nothing.
    const auto canonical = std::filesystem::weakly_canonical(*args.game, error);
    if (!installation && !error)
      installation = FindInstallationAt(installations, canonical.string());
    if (!installation) {
      std::fprintf(
          err,
          "%s: no installation of the game has the prefix or main directory %s (see --games)\n",
          kProgramName.data(), args.game->c_str());
      return kUsageError;
    }
  }
  // MAIN_DIRECTORY wins over --game when both are given, though the --game value must still have
  // matched above.
  std::string m_szMainDir = args.mainDirectory ? *args.mainDirectory
                            : installation     ? installation->game.directories.mainDirectory
                                               : std::string();
  if (m_szMainDir.empty()) {
    std::fprintf(err,
                 "%s: no installation of the game was found; name the folder of your exported "
                 "creatures as MAIN_DIRECTORY\n",
                 kProgramName.data());
    return kUsageError;
  }
  // Checked before the load so that a mistyped path gives kUsageError, not the kNothingFound of a
  // folder without creatures.
  if (const auto problem = DirectoryProblem(files, m_szMainDir)) {
    std::fprintf(err, "%s: %s: %s\n", kProgramName.data(), m_szMainDir.c_str(), problem->c_str());
    return kUsageError;
  }

  CreatureRecord* m_pFirstCreature = nullptr;
  LoadOnlyWindow window(files);
  LoadCatalogue(m_szMainDir, m_pFirstCreature, window);
  int status = kPrinted;
  if (!window.loaded) {
    std::fprintf(err, "%s\n", std::string(kNothingFoundText).c_str());
    status = kNothingFound;
  } else if (!m_pFirstCreature) {
    // Files were found, but not one held a creature (damaged, or not the game's exports): an
    // empty tree with status 0 would tell a script that the folder holds a population.
    std::fprintf(err, "%s: %s: no .exp file below it holds a creature that can be read\n",
                 kProgramName.data(), m_szMainDir.c_str());
    status = kNothingFound;
  } else {
    // Cleared so that an EPIPE left by earlier work cannot silence the message for a write that
    // fails now.
    errno = 0;
    if (kinship) {
      status = PrintKinship(m_pFirstCreature, args, out, err);
    } else {
      const bool written =
          args.format == Format::kGedcom || args.format == Format::kDot
              ? PrintFamilyFile(m_pFirstCreature, args.format, m_szMainDir, files, out)
              : PrintView(m_pFirstCreature, args, out);
      status = written ? kPrinted : kWriteFailed;
    }
    if (status == kWriteFailed) {
      // A reader that has gone (`| head`) is the end it asked for: said by the status only.
      if (errno != EPIPE)
        std::fprintf(err, "%s: the output could not be written\n", kProgramName.data());
    }
  }
  // Every path since the load comes through here. The graph or model built over these records was
  // local to its printing function and is gone by now, so nothing still refers to them.
  FreeCatalogue(m_pFirstCreature);
  return status;
}

}  // namespace quillary::tree_tool
