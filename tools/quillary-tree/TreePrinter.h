#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "trees/LineageModel.h"

namespace quillary::tree_tool {

// Indented text, or JSON.
enum class TreeForm { kText, kJson };
inline constexpr std::size_t kAllLevels = SIZE_MAX;

// Prints every item of `model` in display order, depth first: in text one item a line, two
// spaces a level; in JSON an array of {"label", "picture", "children"}, one item a line, so
// that a reader can stop after any line. Items more than `maxDepth` levels below the top
// level are left out. The walk forgets each item's children once it has printed them, so
// only the current line of parents is kept, never the whole tree: a large population streams
// out. It stops at the first failed write (the output was closed). Text puts each label on
// one line: control characters become U+FFFD. Whether every write reached the stream.
bool PrintLineage(LineageModel& model, std::FILE* out, TreeForm form,
                  std::size_t maxDepth = kAllLevels);

}  // namespace quillary::tree_tool
