/*
 * Composes each record's label once, under the position `children_` gives it, so later lookups are
 * plain indexing.
 */
#include "trees/DescendantView.h"

namespace quillary {

DescendantView::DescendantView(const CreatureRecord* first, bool showFileNames) : children_(first) {
  labels_.resize(children_.size());
  for (std::uint32_t i = 0; i < children_.size(); ++i)
    ComposeCreatureLabel(labels_[i], children_.Record(i), showFileNames);
}

}  // namespace quillary
