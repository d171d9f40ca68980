#include "QuillaryTree.h"

#include <charconv>
#include <string>
#include <string_view>

#include "TreePrinter.h"
#include "catalogue/CatalogueLoad.h"
#include "catalogue/GameInstallation.h"
#include "family/DotWriter.h"
#include "family/GedcomWriter.h"
#include "family/PopulationGraph.h"
#include "trees/AncestorView.h"
#include "trees/DescendantView.h"
#include "trees/TopLevelOrder.h"

namespace quillary::tree_tool {
namespace {

constexpr const char* kUsage =
    "usage: quillary-tree [--view ancestors|descendants] [--file-names] "
    "[--format text|json|gedcom|dot] [--depth N] [MAIN_DIRECTORY]\n";
constexpr const char* kNotRegistered = "Registered path not found";

enum class View { kAncestors, kDescendants };

struct Arguments {
  View view = View::kAncestors;
  Format format = Format::kText;
  // The whole population as a family file instead of a view.
  enum class Family { kNone, kGedcom, kDot } family = Family::kNone;
  bool fileNames = false;
  std::size_t depth = TreePrinter::kAllLevels;
  std::optional<std::string> mainDirectory;
};

std::optional<Arguments> Parse(int argc, const char* const* argv) {
  Arguments args;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    auto value = [&]() -> std::optional<std::string_view> {
      if (i + 1 >= argc) return std::nullopt;
      return std::string_view(argv[++i]);
    };
    if (arg == "--view") {
      const auto v = value();
      if (v == "ancestors")
        args.view = View::kAncestors;
      else if (v == "descendants")
        args.view = View::kDescendants;
      else
        return std::nullopt;
    } else if (arg == "--format") {
      const auto v = value();
      if (v == "text")
        args.format = Format::kText;
      else if (v == "json")
        args.format = Format::kJson;
      else if (v == "gedcom")
        args.family = Arguments::Family::kGedcom;
      else if (v == "dot")
        args.family = Arguments::Family::kDot;
      else
        return std::nullopt;
    } else if (arg == "--depth") {
      const auto v = value();
      std::size_t depth = 0;
      if (!v || v->empty()) return std::nullopt;
      const auto [end, error] = std::from_chars(v->data(), v->data() + v->size(), depth);
      if (error != std::errc() || end != v->data() + v->size()) return std::nullopt;
      args.depth = depth;
    } else if (arg == "--file-names") {
      args.fileNames = true;
    } else if (arg == "--") {
      if (i + 1 < argc && !args.mainDirectory) args.mainDirectory = argv[++i];
      if (i + 1 < argc) return std::nullopt;
    } else if (arg.starts_with("-") || args.mainDirectory) {
      return std::nullopt;
    } else {
      args.mainDirectory = std::string(arg);
    }
  }
  return args;
}

// The main window as the load sees it: the companion has no controls, and prints its view
// once the load has ended.
class LoadOnlyWindow final : public CatalogueWindow, public ProgressControl {
 public:
  bool loaded = false;  // the load counted entries and reached its view

  void SetStatusText(std::string_view) override {}
  ProgressControl& ProgressBar() override { return *this; }
  void SetViewButtonCheck(ViewButton, bool) override {}
  void ShowAncestors() override { loaded = true; }
  files::FileSystem& Files() override { return files::HostFileSystem(); }
  void SetRange(int, int) override {}
  void SetStep(int) override {}
  void StepIt() override {}
  void SetPos(int) override {}
};

}  // namespace

int RunQuillaryTree(int argc, const char* const* argv, std::FILE* out, std::FILE* err,
                    Registry& registry) {
  const auto args = Parse(argc, argv);
  if (!args) {
    std::fputs(kUsage, err);
    return 2;
  }
  std::string m_szMainDir =
      args->mainDirectory ? *args->mainDirectory : ReadGameDirectories(registry).mainDirectory;
  if (m_szMainDir.empty()) {
    std::fprintf(err, "%s\n", kNotRegistered);
    return 2;
  }

  const int savedShowFileNames = g_bShowFileNames;
  g_bShowFileNames = args->fileNames ? 1 : 0;
  CreatureRecord* m_pFirstCreature = nullptr;
  LoadOnlyWindow window;
  LoadCatalogue(m_szMainDir, m_pFirstCreature, window);
  int status = 0;
  if (!window.loaded) {
    std::fprintf(err, "%s\n", std::string(kNothingFoundText).c_str());
    status = 1;
  } else if (args->family != Arguments::Family::kNone) {
    const PopulationGraph graph(m_pFirstCreature);
    const TextSink sink = [out](std::string_view text) {
      return std::fwrite(text.data(), 1, text.size(), out) == text.size();
    };
    const bool written = args->family == Arguments::Family::kGedcom ? WriteGedcom(graph, sink)
                                                                    : WriteDot(graph, sink);
    if (!written || std::fflush(out) != 0) {
      std::fputs("quillary-tree: the output could not be written\n", err);
      status = 1;
    }
  } else {
    // The top-level items in the order the tree's sort gives them, each printed with its lines
    // as the view inserts them.
    TreePrinter printer(out, args->format, args->depth);
    const auto order = TopLevelOrder(m_pFirstCreature);
    if (args->view == View::kAncestors) {
      const AncestorView view(m_pFirstCreature);
      for (const CreatureRecord* r : order) {
        if (!printer.ok()) break;
        view.AddAncestorItems(printer, r, kNoItem, AncestorKind::kCreature, r->pszGenomeId);
      }
    } else {
      const DescendantView view(m_pFirstCreature);
      for (const CreatureRecord* r : order) {
        if (!printer.ok()) break;
        view.AddDescendantItems(printer, r, kNoItem, kCreaturePicture);
      }
    }
    printer.Finish();
    if (!printer.ok()) {
      std::fputs("quillary-tree: the output could not be written\n", err);
      status = 1;
    }
  }
  FreeCatalogue(m_pFirstCreature);
  g_bShowFileNames = savedShowFileNames;
  return status;
}

}  // namespace quillary::tree_tool
