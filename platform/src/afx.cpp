// The MFC module state stand-in: one application module state per process and
// a per-thread pointer to the state in effect.
#include "ole/afx.h"

namespace {
AFX_MODULE_STATE g_appModuleState = {"Ziqlon", FALSE};
}  // namespace

// Initial-exec: every entry point of every module switches the state twice
// (inline, AFX_MAINTAIN_STATE2), so the access must not go through the
// dynamic TLS resolver. The runtime is loaded with the program (or its first
// module), and one pointer fits the loader's static TLS reserve.
__attribute__((tls_model("initial-exec"))) __thread AFX_MODULE_STATE* zq_afxCurrentModuleState = &g_appModuleState;

extern "C" AFX_MODULE_STATE* AfxGetAppModuleState() { return &g_appModuleState; }

extern "C" AFX_MODULE_STATE* AfxGetModuleState() { return zq_afxCurrentModuleState; }

extern "C" AFX_MODULE_STATE* AfxSetModuleState(AFX_MODULE_STATE* pNewState) {
  AFX_MODULE_STATE* previous = zq_afxCurrentModuleState;
  zq_afxCurrentModuleState = pNewState;
  return previous;
}
