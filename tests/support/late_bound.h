// What a late-bound call passes beyond rig.h's values, and what the member
// answered: arguments that refer to the caller's storage (VT_BYREF, written
// by the member as its outputs), an array passed by value, and the member's
// own HRESULT of a call that raised an exception.
//
//   LONG count = -1;
//   SAFEARRAY* out = nullptr;
//   EXPECT_EQ(E_FAIL, rig::MemberAnswer(rig::Invoke(dispatch, u"GetSections", DISPATCH_METHOD,
//                                                   {rig::VarRef(&count), rig::VarArrayRef(&out, VT_DISPATCH)})));
#pragma once

#include "ole/oleauto.h"
#include "rig.h"

namespace rig {

// The member's own answer to a late-bound call: the code of the exception it
// raised (DISP_E_EXCEPTION), else the call's HRESULT.
inline HRESULT MemberAnswer(const LateCall& call) { return call.hr == DISP_E_EXCEPTION ? call.scode : call.hr; }

// Arguments by reference: the caller keeps what they refer to.
inline VARIANT VarRef(LONG* value) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_BYREF | VT_I4;
  v.plVal = value;
  return v;
}
inline VARIANT VarRef(DOUBLE* value) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_BYREF | VT_R8;
  v.pdblVal = value;
  return v;
}
inline VARIANT VarRef(IDispatch** object) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_BYREF | VT_DISPATCH;
  v.ppdispVal = object;
  return v;
}
inline VARIANT VarRef(VARIANT* value) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_BYREF | VT_VARIANT;
  v.pvarVal = value;
  return v;
}
// The caller's array variable (null for none), of elements of `element`.
inline VARIANT VarArrayRef(SAFEARRAY** holder, VARTYPE element) {
  VARIANT v;
  VariantInit(&v);
  v.vt = static_cast<VARTYPE>(VT_BYREF | VT_ARRAY | element);
  v.pparray = holder;
  return v;
}

// An array by value, not copied: the caller keeps it.
inline VARIANT VarArray(SAFEARRAY* array, VARTYPE element) {
  VARIANT v;
  VariantInit(&v);
  v.vt = static_cast<VARTYPE>(VT_ARRAY | element);
  v.parray = array;
  return v;
}

}  // namespace rig
