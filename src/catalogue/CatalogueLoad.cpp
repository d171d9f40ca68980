#include "catalogue/CatalogueLoad.h"

#include "catalogue/ParentLinks.h"
#include "platform/files/FileSystem.h"

namespace quillary {

void BeginCatalogueLoad(std::string& m_szMainDir, CatalogueWindow& window) {
  window.SetStatusText(kLoadingText);
  if (!m_szMainDir.empty() && m_szMainDir.back() == files::kSeparator) m_szMainDir.pop_back();
}

std::optional<CatalogueReading> ReadCatalogue(files::FileSystem& files,
                                              const std::string& mainDirectory,
                                              ProgressControl& progress, std::stop_token stop) {
  CatalogueReading reading;
  CreatureRecord* head = nullptr;
  try {
    // Counted and read from the one walk, which lists ahead while the folders it has listed
    // are read: each directory is listed once, and the bar is given its range before the
    // first entry is read.
    ExportWalkAhead walk(files, mainDirectory, stop);
    bool started = false;
    while (auto folder = walk.Next()) {
      if (!started) {
        // The bar's range is 0 to 8 whatever the count: it fills after eight entries and starts
        // over.
        progress.SetRange(0, 8);
        progress.SetStep(1);
        started = true;
      }
      if (!ReadExportFolder(files, *folder, &head, progress, stop)) break;
    }
    reading.count = walk.Count();
  } catch (...) {
    const OwnedCatalogue partial(head);  // what was read goes with the load
    throw;
  }
  reading.catalogue.reset(head);
  if (stop.stop_requested()) return std::nullopt;
  if (reading.count == 0) return reading;
  if (head) LinkParents(head, stop);
  if (stop.stop_requested()) return std::nullopt;
  AppendGrendelRecord(head);
  return reading;
}

void ShowCatalogueReading(const std::string& m_szMainDir, CreatureRecord*& m_pFirstCreature,
                          CatalogueReading reading, CatalogueWindow& window) {
  if (reading.count == 0) {
    window.SetStatusText(kNothingFoundText);
    return;
  }
  const OwnedCatalogue old(m_pFirstCreature);
  m_pFirstCreature = reading.catalogue.release();
  window.ProgressBar().SetPos(0);
  window.SetViewButtonCheck(CatalogueWindow::ViewButton::kAncestors, true);
  window.SetViewButtonCheck(CatalogueWindow::ViewButton::kDescendants, false);
  window.ShowAncestors();
  window.SetStatusText(m_szMainDir);
}

void LoadCatalogue(std::string& m_szMainDir, CreatureRecord*& m_pFirstCreature,
                   CatalogueWindow& window) {
  BeginCatalogueLoad(m_szMainDir, window);
  if (auto reading = ReadCatalogue(window.Files(), m_szMainDir, window.ProgressBar()))
    ShowCatalogueReading(m_szMainDir, m_pFirstCreature, std::move(*reading), window);
}

}  // namespace quillary
