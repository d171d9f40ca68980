#include "shell/family/GraphvizLayout.h"

#include <graphviz/cgraph.h>
#include <graphviz/gvc.h>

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

struct ContextDeleter {
  void operator()(GVC_t* context) const { gvFreeContext(context); }
};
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
  const std::unique_ptr<GVC_t, ContextDeleter> context(gvContext());
  if (!context) return {{}, "Graphviz could not be started."};
  const std::string text(dot);
  const std::unique_ptr<Agraph_t, GraphDeleter> graph(agmemread(text.c_str()));
  if (!graph) return {{}, "Graphviz could not read the chart: " + lastError};
  if (gvLayout(context.get(), graph.get(), "dot") != 0)
    return {{}, "Graphviz could not lay out the chart: " + lastError};
  char* data = nullptr;
  unsigned int length = 0;
  const int rendered = gvRenderData(context.get(), graph.get(), "svg", &data, &length);
  if (rendered == 0 && data) drawing.svg.assign(data, length);
  if (data) gvFreeRenderData(data);
  gvFreeLayout(context.get(), graph.get());
  if (drawing.svg.empty()) drawing.error = "Graphviz could not draw the chart: " + lastError;
  return drawing;
}

}  // namespace quillary::family
