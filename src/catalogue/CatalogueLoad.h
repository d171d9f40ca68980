#pragma once

#include <optional>
#include <stop_token>
#include <string>
#include <string_view>

#include "catalogue/CreatureRecord.h"
#include "catalogue/ExportDirectoryScan.h"

namespace quillary {

// What a load needs of the main window. The window and the command-line companion each
// implement it, and run the very same load. Only the progress bar is used by the walk, which
// the window runs on a thread of its own (see ReadCatalogue); the rest is used on the thread
// that started the load and that shows its end.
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

// What the walk of a load found: how many entries it counted and, when it counted any, the
// catalogue read from them, parents linked and the Grendel record at the tail (empty when no
// entry gave a record).
struct CatalogueReading {
  int count = 0;
  OwnedCatalogue catalogue;
};

// A load in three steps, so that the walk can run away from the window's thread while the
// window goes on painting and answering. LoadCatalogue below runs them one after the other.
//
// The start: "Loading ..." in the status line, and `m_szMainDir` loses one trailing separator.
void BeginCatalogueLoad(std::string& m_szMainDir, CatalogueWindow& window);
// The walk: counts the entries below `mainDirectory`; when there are any, gives the bar its
// range and step, reads every entry (one step each), links the parents and appends the Grendel
// record. The directories are listed ahead, on a thread of the walk's own, while those already
// listed are read (ExportWalkAhead); the result is that of counting first and reading after.
// It touches nothing of the window but `progress`, which takes every call on the caller's
// thread, so it may run on any thread whose steps the bar takes. Nothing when `stop` was
// requested: the walk ends at the next entry or directory (the links at the next record), and
// what it had read is released.
std::optional<CatalogueReading> ReadCatalogue(files::FileSystem& files,
                                              const std::string& mainDirectory,
                                              ProgressControl& progress, std::stop_token stop = {});
// The end, on the window's thread: a reading that counted nothing only says so in the status
// line; the old catalogue, tree, bar and buttons stay. Otherwise the reading replaces the
// catalogue held by `m_pFirstCreature`, the bar returns to 0, Ancestors is checked, the
// ancestor view is shown and the status line shows `m_szMainDir`. The old catalogue is
// released only once the tree shows the new one: nothing ever shows part of a catalogue, or
// one already released.
void ShowCatalogueReading(const std::string& m_szMainDir, CreatureRecord*& m_pFirstCreature,
                          CatalogueReading reading, CatalogueWindow& window);

// Rebuilds the catalogue held by `m_pFirstCreature` from the tree below `m_szMainDir` (which
// loses one trailing separator) and shows the ancestor view, all on the caller's thread. A
// load that counts no entry only reports so in the status line; the old catalogue, tree, bar
// and buttons stay.
void LoadCatalogue(std::string& m_szMainDir, CreatureRecord*& m_pFirstCreature,
                   CatalogueWindow& window);

}  // namespace quillary
