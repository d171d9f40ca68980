#include "shell/family/GraphvizLayout.h"

#include <graphviz/cgraph.h>
#include <graphviz/gvc.h>
#ifdef QUILLARY_GRAPHVIZ_STATIC
#include <graphviz/gvplugin.h>
#endif

#include <locale>
#include <memory>
#include <mutex>
#include <optional>
#include <sstream>

namespace quillary::family {
namespace {

// Graphviz's errors go to a handler of the whole library; the last one is kept for the caller.
std::mutex graphvizMutex;  // its context, its graphs and that handler are not for two threads
std::string lastError;
int KeepError(char* message) {
  lastError += message;
  return 0;
}

#ifdef QUILLARY_GRAPHVIZ_STATIC
// Graphviz linked into the program (the Windows build) loads no plugins at run time: its layouts
// and renderers are the ones listed here, the dot layout and the SVG renderer.
extern "C" gvplugin_library_t gvplugin_dot_layout_LTX_library;
extern "C" gvplugin_library_t gvplugin_core_LTX_library;
const lt_symlist_t kLinkedPlugins[] = {
    {"gvplugin_dot_layout_LTX_library", &gvplugin_dot_layout_LTX_library},
    {"gvplugin_core_LTX_library", &gvplugin_core_LTX_library},
    {nullptr, nullptr},
};
#endif

// One context for the program: making one reads Graphviz's plugin configuration, and each
// time loses a few kilobytes inside Graphviz. Made on first use; used under graphvizMutex.
GVC_t* Context() {
#ifdef QUILLARY_GRAPHVIZ_STATIC
  static GVC_t* const context = gvContextPlugins(kLinkedPlugins, 0);
#else
  static GVC_t* const context = gvContext();
#endif
  return context;
}

// The two numbers after `key` in `svg` (`viewBox="0.00 0.00 W H"` gives the last two of four,
// `translate(4 112)` its two), as SVG writes them; nothing when it is not there.
std::optional<std::pair<double, double>> NumbersAfter(const std::string& svg, std::string_view key,
                                                      int skip) {
  std::size_t at = svg.find(key);
  if (at == std::string::npos) return std::nullopt;
  std::istringstream in(svg.substr(at + key.size(), 80));
  in.imbue(std::locale::classic());
  double value[4] = {};
  for (int i = 0; i < skip + 2; ++i)
    if (!(in >> value[i])) return std::nullopt;
  return std::pair{value[skip], value[skip + 1]};
}

SvgDrawing Failed(std::string why) {
  SvgDrawing drawing;
  drawing.error = std::move(why);
  return drawing;
}

struct GraphDeleter {
  void operator()(Agraph_t* graph) const { agclose(graph); }
};

}  // namespace

SvgDrawing LayOutAsSvg(std::string_view dot) {
  const std::lock_guard lock(graphvizMutex);
  lastError.clear();
  agseterrf(KeepError);
  agseterr(AGERR);
  SvgDrawing drawing;
  GVC_t* const context = Context();
  if (!context) return Failed("Graphviz could not be started.");
  const std::string text(dot);
  const std::unique_ptr<Agraph_t, GraphDeleter> graph(agmemread(text.c_str()));
  if (!graph) return Failed("Graphviz could not read the chart: " + lastError);
  if (gvLayout(context, graph.get(), "dot") != 0)
    return Failed("Graphviz could not lay out the chart: " + lastError);
  char* data = nullptr;
  unsigned int length = 0;
  const int rendered = gvRenderData(context, graph.get(), "svg", &data, &length);
  if (rendered == 0 && data) drawing.svg.assign(data, length);
  if (data) gvFreeRenderData(data);
  // Where each node stands in the SVG: the renderer moves the layout's points (y upwards) by
  // the translation of its top group and turns y downwards.
  const auto box = NumbersAfter(drawing.svg, "viewBox=\"", 2);
  const auto shift = NumbersAfter(drawing.svg, "translate(", 0);
  if (box && shift) {
    drawing.width = box->first;
    drawing.height = box->second;
    for (Agnode_t* n = agfstnode(graph.get()); n; n = agnxtnode(graph.get(), n)) {
      const double width = ND_width(n) * 72, height = ND_height(n) * 72;
      drawing.nodes[agnameof(n)] = {shift->first + ND_coord(n).x - width / 2,
                                    shift->second - ND_coord(n).y - height / 2, width, height};
    }
  }
  gvFreeLayout(context, graph.get());
  if (drawing.svg.empty()) drawing.error = "Graphviz could not draw the chart: " + lastError;
  return drawing;
}

}  // namespace quillary::family
