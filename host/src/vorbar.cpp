// The docked pane stand-in: windows reached through their handles while they
// exist, the pane's sheets and pages.
#include "host/vorbar.h"

#include <map>

namespace {
std::map<HWND, CWnd*>& Windows() {
  static std::map<HWND, CWnd*> windows;
  return windows;
}
JVorbar* g_pane = nullptr;
}  // namespace

CWnd::CWnd() : m_hWnd(reinterpret_cast<HWND>(this)) { Windows()[m_hWnd] = this; }
CWnd::~CWnd() { Windows().erase(m_hWnd); }
LRESULT CWnd::WindowProc(UINT, WPARAM, LPARAM) { return 0; }

int JVorbarPropertySheet::GetPageCount() const { return static_cast<int>(m_pages.size()); }
CPropertyPage* JVorbarPropertySheet::GetPage(int index) const {
  return index >= 0 && index < GetPageCount() ? m_pages[static_cast<std::size_t>(index)] : nullptr;
}
void JVorbarPropertySheet::AddPage(CPropertyPage* page) { m_pages.push_back(page); }

JVorbarPropertySheet* JVorbar::GetSheet(IUnknown* persistManager, int) {
  for (const auto& [manager, sheet] : m_sheets)
    if (manager == persistManager) return sheet;
  return nullptr;
}
void JVorbar::ShowSheet(IUnknown* persistManager, JVorbarPropertySheet* sheet) {
  m_sheets.emplace_back(persistManager, sheet);
}

JVorbar* JGetVorbar(int) { return g_pane; }
void host::SetVorbar(JVorbar* pane) { g_pane = pane; }

LRESULT SendMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  const auto it = Windows().find(window);
  return it == Windows().end() ? 0 : it->second->WindowProc(message, wParam, lParam);
}
