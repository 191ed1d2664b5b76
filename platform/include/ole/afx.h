// The MFC module state: every entry point of a module switches to its
// application's module state for the duration of the call and restores the
// previous state on every exit (AFX_MANAGE_STATE).
#pragma once

#include "ole/wtypes.h"

struct AFX_MODULE_STATE {
  const char* m_lpszCurrentAppName;
  BOOL m_bDLL;
};

// The application module state of the process (one per process here).
extern "C" OLEAPI_EXPORT AFX_MODULE_STATE* AfxGetAppModuleState();
// The module state currently in effect on this thread.
extern "C" OLEAPI_EXPORT AFX_MODULE_STATE* AfxGetModuleState();
// Makes pNewState current and returns the previous one.
extern "C" OLEAPI_EXPORT AFX_MODULE_STATE* AfxSetModuleState(AFX_MODULE_STATE* pNewState);

// Switches to a module state for the lifetime of the object.
class AFX_MAINTAIN_STATE2 {
 public:
  explicit AFX_MAINTAIN_STATE2(AFX_MODULE_STATE* pModuleState) noexcept
      : m_pPrevModuleState(AfxSetModuleState(pModuleState)) {}
  ~AFX_MAINTAIN_STATE2() { AfxSetModuleState(m_pPrevModuleState); }
  AFX_MAINTAIN_STATE2(const AFX_MAINTAIN_STATE2&) = delete;
  AFX_MAINTAIN_STATE2& operator=(const AFX_MAINTAIN_STATE2&) = delete;

 private:
  AFX_MODULE_STATE* m_pPrevModuleState;
};

#define AFX_MANAGE_STATE(p) AFX_MAINTAIN_STATE2 _ctlState(p)
