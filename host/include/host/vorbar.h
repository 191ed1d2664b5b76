// The host's docked pane (JVorbar) with the property sheet it shows for a
// document and the sheet's pages, each a window that answers messages.
//
// The stand-in: a test builds a pane, shows a sheet for a persist manager
// with ShowSheet, adds pages (windows whose WindowProc it overrides) and
// makes the pane current with host::SetVorbar.
#pragma once

#include <utility>
#include <vector>

#include "base/hostapi.h"
#include "ole/oleauto.h"

// Messages the library sends a page of the pane: whether the page shows an
// object (answered with kVorbarPageAnswer), and the new name of the object
// (wParam the object, lParam the address of a CString in the ANSI code page).
constexpr UINT kVorbarPageQuery = 2033;
constexpr LRESULT kVorbarPageAnswer = 200;
constexpr UINT kVorbarRenameObject = 5047;

// A window: its handle reaches it through SendMessage while it exists.
class HOST_API CWnd {
 public:
  CWnd();
  CWnd(const CWnd&) = delete;
  CWnd& operator=(const CWnd&) = delete;
  virtual ~CWnd();
  HWND GetSafeHwnd() const { return m_hWnd; }
  // What the window answers a message with; 0 unless overridden.
  virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);

 protected:
  HWND m_hWnd;
};

class HOST_API CPropertyPage : public CWnd {};

// The property sheet the pane shows for one document: one page per object.
class HOST_API JVorbarPropertySheet : public CWnd {
 public:
  int GetPageCount() const;
  // The page at a position, null outside.
  CPropertyPage* GetPage(int index) const;
  void AddPage(CPropertyPage* page);  // not owned

 private:
  std::vector<CPropertyPage*> m_pages;
};

class HOST_API JVorbar : public CWnd {
 public:
  // The sheet shown for the document of a persist manager (its IUnknown), or
  // null.
  JVorbarPropertySheet* GetSheet(IUnknown* persistManager, int flag);
  void ShowSheet(IUnknown* persistManager, JVorbarPropertySheet* sheet);  // not owned

 private:
  std::vector<std::pair<IUnknown*, JVorbarPropertySheet*>> m_sheets;
};

// The docked pane, or null when the host shows none.
HOST_API JVorbar* JGetVorbar(int flag);
// Sends a message to a window and returns its answer; 0 for a handle of no
// window.
HOST_API LRESULT SendMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

namespace host {
// Makes a pane current (null: none); not owned.
HOST_API void SetVorbar(JVorbar* pane);
}  // namespace host
