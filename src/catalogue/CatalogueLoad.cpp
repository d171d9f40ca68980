#include "catalogue/CatalogueLoad.h"

#include "catalogue/ParentLinks.h"
#include "platform/files/FileSystem.h"

namespace quillary {

void LoadCatalogue(std::string& m_szMainDir, CreatureRecord*& m_pFirstCreature,
                   CatalogueWindow& window) {
  window.SetStatusText(kLoadingText);
  if (!m_szMainDir.empty() && m_szMainDir.back() == files::kSeparator) m_szMainDir.pop_back();

  if (ScanExportDirectory(window.Files(), m_szMainDir, nullptr, nullptr) == 0) {
    window.SetStatusText(kNothingFoundText);
    return;
  }

  ProgressControl& progress = window.ProgressBar();
  // The bar's range is 0 to 8 whatever the count: it fills after eight entries and starts over.
  progress.SetRange(0, 8);
  progress.SetStep(1);
  FreeCatalogue(m_pFirstCreature);
  ScanExportDirectory(window.Files(), m_szMainDir, &m_pFirstCreature, &progress);
  if (m_pFirstCreature) {
    LinkParents(m_pFirstCreature);
    AppendGrendelRecord(m_pFirstCreature);
  }
  progress.SetPos(0);
  window.SetViewButtonCheck(CatalogueWindow::ViewButton::kAncestors, true);
  window.SetViewButtonCheck(CatalogueWindow::ViewButton::kDescendants, false);
  window.ShowAncestors();
  window.SetStatusText(m_szMainDir);
}

}  // namespace quillary
