#pragma once

#include <map>
#include <string>
#include <string_view>

namespace quillary::family {

// A graph in the DOT language laid out by Graphviz's dot and drawn as SVG. On failure the text
// is empty and `error` says why (Graphviz's own message where it gives one).
struct SvgDrawing {
  // A node's box in the drawing's own units (its view box), from its top left corner.
  struct Box {
    double x = 0, y = 0, width = 0, height = 0;
  };
  std::string svg;
  std::string error;
  std::map<std::string, Box> nodes;  // by node name
  double width = 0, height = 0;      // of the view box
};
SvgDrawing LayOutAsSvg(std::string_view dot);

}  // namespace quillary::family
