// The method frame every entry point runs in, and failure reporting.
#pragma once

#include "host/utility.h"
#include "ole/afx.h"
#include "ole/comptr.h"

// Enters the application's module state for the rest of the scope (restored on
// every exit) and sets the floating-point unit to 53-bit precision.
class MethodFrame {
 public:
  MethodFrame() noexcept : m_state(AfxGetAppModuleState()) { Jsetdefaultprecision53(); }
  MethodFrame(const MethodFrame&) = delete;
  MethodFrame& operator=(const MethodFrame&) = delete;

 private:
  AFX_MAINTAIN_STATE2 m_state;
};
#define ZQ_METHOD_FRAME() MethodFrame zq_method_frame_

// Where a member reports its failures: the source path of its file (".\src\Cdrib")
// and the name of the class's interface implementation ("CDRib::IRibAutoImp").
struct SourceFile {
  const char* path;
  const char* implementation;
};

// One report site of one member; a line of 0 means the member does not report.
struct ReportSite {
  const SourceFile* file;
  const char* member;
  int line;
};

// Reports hr through HRerrEx under "<implementation>::<member>" and returns hr.
HRESULT ReportFailure(HRESULT hr, const ReportSite& site);
// Reports hr under a bare function name (shared worker functions) and returns it.
HRESULT ReportFailure(HRESULT hr, const char* sourcePath, int line, const char* functionName);

// Reports hr when it is a failure and the site reports; returns hr either way.
inline HRESULT ReportIfFailed(HRESULT hr, const ReportSite& site) {
  return (FAILED(hr) && site.line != 0) ? ReportFailure(hr, site) : hr;
}
