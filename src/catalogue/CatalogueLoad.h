#pragma once

#include <string>
#include <string_view>

#include "catalogue/CreatureRecord.h"
#include "catalogue/ExportDirectoryScan.h"

namespace quillary {

// What a load needs of the main window. The window and the command-line companion each
// implement it, and run the very same load.
class CatalogueWindow {
 public:
  enum class ViewButton { kAncestors, kDescendants };

  virtual ~CatalogueWindow() = default;
  // Replaces the status line's text.
  virtual void SetStatusText(std::string_view text) = 0;
  virtual ProgressControl& ProgressBar() = 0;
  virtual void SetViewButtonCheck(ViewButton button, bool checked) = 0;
  // Rebuilds the tree as the ancestor view of the catalogue.
  virtual void ShowAncestors() = 0;
  // Where the exported files are read from.
  virtual files::FileSystem& Files() = 0;
};

// The status texts of a load.
inline constexpr std::string_view kLoadingText = "Loading ...";
inline constexpr std::string_view kNothingFoundText = "No exported Norn files found";

// Rebuilds the catalogue held by `m_pFirstCreature` from the tree below `m_szMainDir` (which
// loses one trailing separator) and shows the ancestor view. A load that counts no entry only
// reports so in the status line; the old catalogue, tree, bar and buttons stay.
void LoadCatalogue(std::string& m_szMainDir, CreatureRecord*& m_pFirstCreature,
                   CatalogueWindow& window);

}  // namespace quillary
