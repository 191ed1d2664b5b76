// What the sheet-metal tests share: a late-bound call's HRESULT as the member
// answered it and a VARIANT as the host saw it.
#pragma once

#include <string>

#include "rig.h"

namespace sheetmetal_test {

// The member's own HRESULT of a late-bound call (a failure arrives as
// DISP_E_EXCEPTION with the member's code).
inline HRESULT LateHr(const rig::LateCall& late) { return late.hr == DISP_E_EXCEPTION ? late.scode : late.hr; }

// A VARIANT's type and value, as the host received it.
inline std::string Seen(const VARIANT& v) {
  switch (v.vt) {
    case VT_EMPTY: return "empty";
    case VT_ERROR: return "error";
    case VT_I4: return "I4 " + std::to_string(v.lVal);
    case VT_I2: return "I2 " + std::to_string(v.iVal);
    case VT_R8: return "R8 " + std::to_string(v.dblVal);
    case VT_BSTR: return "text " + std::string(v.bstrVal, v.bstrVal + SysStringLen(v.bstrVal));
    default: return "type " + std::to_string(v.vt);
  }
}

// A new text VARIANT (the test clears it).
inline VARIANT Text(const char16_t* text) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_BSTR;
  v.bstrVal = SysAllocString(text);
  return v;
}

}  // namespace sheetmetal_test
