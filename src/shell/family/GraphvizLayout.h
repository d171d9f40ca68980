#pragma once

#include <string>
#include <string_view>

namespace quillary::family {

// A graph in the DOT language laid out by Graphviz's dot and drawn as SVG. On failure the text
// is empty and `error` says why (Graphviz's own message where it gives one).
struct SvgDrawing {
  std::string svg;
  std::string error;
};
SvgDrawing LayOutAsSvg(std::string_view dot);

}  // namespace quillary::family
