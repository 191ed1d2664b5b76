// The MFC module state stand-in: one application module state per process and
// a per-thread pointer to the state in effect.
#include "ole/afx.h"

namespace {
AFX_MODULE_STATE g_appModuleState = {"Ziqlon", FALSE};
thread_local AFX_MODULE_STATE* t_currentState = &g_appModuleState;
}  // namespace

extern "C" AFX_MODULE_STATE* AfxGetAppModuleState() { return &g_appModuleState; }

extern "C" AFX_MODULE_STATE* AfxGetModuleState() { return t_currentState; }

extern "C" AFX_MODULE_STATE* AfxSetModuleState(AFX_MODULE_STATE* pNewState) {
  AFX_MODULE_STATE* previous = t_currentState;
  t_currentState = pNewState;
  return previous;
}
