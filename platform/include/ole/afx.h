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

// The thread's pointer behind AfxGetModuleState and AfxSetModuleState, which
// the switch below reads and writes in place: every entry point of every
// module switches twice, and two calls into the runtime cost more than the
// rest of the switch. Static TLS, as the runtime is loaded with the program
// (or its first module).
extern "C" OLEAPI_EXPORT __thread AFX_MODULE_STATE* zq_afxCurrentModuleState __attribute__((tls_model("initial-exec")));

// Switches to a module state for the lifetime of the object (what
// AfxSetModuleState does, made inline).
class AFX_MAINTAIN_STATE2 {
 public:
  explicit AFX_MAINTAIN_STATE2(AFX_MODULE_STATE* pModuleState) noexcept
      : m_pPrevModuleState(zq_afxCurrentModuleState) {
    zq_afxCurrentModuleState = pModuleState;
  }
  ~AFX_MAINTAIN_STATE2() { zq_afxCurrentModuleState = m_pPrevModuleState; }
  AFX_MAINTAIN_STATE2(const AFX_MAINTAIN_STATE2&) = delete;
  AFX_MAINTAIN_STATE2& operator=(const AFX_MAINTAIN_STATE2&) = delete;

 private:
  AFX_MODULE_STATE* m_pPrevModuleState;
};

#define AFX_MANAGE_STATE(p) AFX_MAINTAIN_STATE2 _ctlState(p)
