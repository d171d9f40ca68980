#include "shell/family/GraphvizLayout.h"

#include <graphviz/cgraph.h>
#include <graphviz/gvc.h>
#ifdef QUILLARY_GRAPHVIZ_STATIC
#include <graphviz/gvplugin.h>
#endif

#include <memory>
#include <mutex>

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
  if (!context) return {{}, "Graphviz could not be started."};
  const std::string text(dot);
  const std::unique_ptr<Agraph_t, GraphDeleter> graph(agmemread(text.c_str()));
  if (!graph) return {{}, "Graphviz could not read the chart: " + lastError};
  if (gvLayout(context, graph.get(), "dot") != 0)
    return {{}, "Graphviz could not lay out the chart: " + lastError};
  char* data = nullptr;
  unsigned int length = 0;
  const int rendered = gvRenderData(context, graph.get(), "svg", &data, &length);
  if (rendered == 0 && data) drawing.svg.assign(data, length);
  if (data) gvFreeRenderData(data);
  gvFreeLayout(context, graph.get());
  if (drawing.svg.empty()) drawing.error = "Graphviz could not draw the chart: " + lastError;
  return drawing;
}

}  // namespace quillary::family
