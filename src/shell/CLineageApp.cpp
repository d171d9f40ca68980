#include "shell/CLineageApp.h"

#include "platform/registry/Registry.h"
#include "qt/ShellPrompts.h"
#include "shell/CLineageDlg.h"

namespace quillary {

bool CLineageApp::InitInstance() {
  const auto registry = OpenGameRegistry(files_);
  qt::QtShellPrompts prompts;
  CLineageDlg dlg(*registry, files_, prompts);
  dlg.DoModal();
  return false;
}

}  // namespace quillary
