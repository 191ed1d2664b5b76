// The MFC module state stand-in: one application module state per process and
// a per-thread pointer to the state in effect.
#include "ole/afx.h"

namespace {
AFX_MODULE_STATE g_appModuleState = {"Ziqlon", FALSE};
// Initial-exec: every entry point of every module switches the state twice,
// so the access must not go through the dynamic TLS resolver. The runtime is
// loaded with the program (or its first module), and one pointer fits the
// loader's static TLS reserve.
__attribute__((tls_model("initial-exec"))) thread_local AFX_MODULE_STATE* t_currentState = &g_appModuleState;
}  // namespace

extern "C" AFX_MODULE_STATE* AfxGetAppModuleState() { return &g_appModuleState; }

extern "C" AFX_MODULE_STATE* AfxGetModuleState() { return t_currentState; }

extern "C" AFX_MODULE_STATE* AfxSetModuleState(AFX_MODULE_STATE* pNewState) {
  AFX_MODULE_STATE* previous = t_currentState;
  t_currentState = pNewState;
  return previous;
}
