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

namespace late_bound {
// A VARIANT of `type` whose value `fill` writes.
template <class Fill>
VARIANT Made(VARTYPE type, Fill fill) {
  VARIANT v;
  VariantInit(&v);
  v.vt = type;
  fill(v);
  return v;
}
}  // namespace late_bound

// Arguments by reference: the caller keeps what they refer to.
inline VARIANT VarRef(LONG* value) {
  return late_bound::Made(VT_BYREF | VT_I4, [&](VARIANT& v) { v.plVal = value; });
}
inline VARIANT VarRef(DOUBLE* value) {
  return late_bound::Made(VT_BYREF | VT_R8, [&](VARIANT& v) { v.pdblVal = value; });
}
inline VARIANT VarRef(IDispatch** object) {
  return late_bound::Made(VT_BYREF | VT_DISPATCH, [&](VARIANT& v) { v.ppdispVal = object; });
}
inline VARIANT VarRef(VARIANT* value) {
  return late_bound::Made(VT_BYREF | VT_VARIANT, [&](VARIANT& v) { v.pvarVal = value; });
}
// The caller's array variable (null for none), of elements of `element`.
inline VARIANT VarArrayRef(SAFEARRAY** holder, VARTYPE element) {
  return late_bound::Made(static_cast<VARTYPE>(VT_BYREF | VT_ARRAY | element), [&](VARIANT& v) { v.pparray = holder; });
}

// An array by value, not copied: the caller keeps it.
inline VARIANT VarArray(SAFEARRAY* array, VARTYPE element) {
  return late_bound::Made(static_cast<VARTYPE>(VT_ARRAY | element), [&](VARIANT& v) { v.parray = array; });
}

}  // namespace rig
