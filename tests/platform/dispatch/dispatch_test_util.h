// Helpers of the late-binding tests: building DISPPARAMS from arguments in
// their natural order, checking that Invoke left them alone, and comparing
// what the probe recorded.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "probe.h"

namespace zqprobe {

inline VARIANT ViewI2(SHORT x) {
  VARIANT v;
  InitVariantFromInt16(x, &v);
  return v;
}
inline VARIANT ViewI8(LONGLONG x) {
  VARIANT v = View(VT_I8);
  v.llVal = x;
  return v;
}
inline VARIANT ViewRef(VARTYPE vt, void* p) {
  VARIANT v = View(static_cast<VARTYPE>(VT_BYREF | vt));
  v.byref = p;
  return v;
}
inline VARIANT ViewUnknown(IUnknown* p) {
  VARIANT v = View(VT_UNKNOWN);
  v.punkVal = p;
  return v;
}
inline VARIANT ViewDispatch(IDispatch* p) {
  VARIANT v = View(VT_DISPATCH);
  v.pdispVal = p;
  return v;
}
inline VARIANT Missing() {
  VARIANT v = View(VT_ERROR);
  v.scode = DISP_E_PARAMNOTFOUND;
  return v;
}

inline ULONG RefsOf(IUnknown* p) {
  p->AddRef();
  return p->Release();
}

// One Invoke: the arguments in the order the member declares them; the last
// named.size() of them are the named ones (rgvarg[0] onwards).
struct Invocation {
  DISPID id = 0;
  WORD flags = DISPATCH_METHOD;
  std::vector<VARIANT> args;
  std::vector<DISPID> named;
};

inline Invocation Method(DISPID id, std::vector<VARIANT> args) { return {id, DISPATCH_METHOD, std::move(args), {}}; }
inline Invocation Get(DISPID id, std::vector<VARIANT> args = {}) {
  return {id, DISPATCH_PROPERTYGET, std::move(args), {}};
}
inline Invocation Put(DISPID id, std::vector<VARIANT> args, WORD flags = DISPATCH_PROPERTYPUT) {
  return {id, flags, std::move(args), {DISPID_PROPERTYPUT}};
}

// Invokes and checks that the caller's DISPPARAMS (the VARIANT structures,
// the named identifiers and the counts) came back exactly as they went in.
inline HRESULT InvokeChecked(IDispatch* disp, const Invocation& call, VARIANT* result, EXCEPINFO* excep = nullptr,
                   UINT* argErr = nullptr, LCID lcid = LOCALE_USER_DEFAULT) {
  std::vector<VARIANT> rgvarg(call.args.rbegin(), call.args.rend());
  std::vector<DISPID> named = call.named;
  DISPPARAMS dp{rgvarg.empty() ? nullptr : rgvarg.data(), named.empty() ? nullptr : named.data(),
                static_cast<UINT>(rgvarg.size()), static_cast<UINT>(named.size())};
  const std::vector<VARIANT> before = rgvarg;
  const DISPPARAMS dpBefore = dp;
  const HRESULT hr = disp->Invoke(call.id, IID_NULL, lcid, call.flags, &dp, result, excep, argErr);
  EXPECT_EQ(0, std::memcmp(&dp, &dpBefore, sizeof dp)) << "DISPPARAMS changed";
  for (std::size_t i = 0; i < rgvarg.size(); ++i)
    EXPECT_EQ(0, std::memcmp(&rgvarg[i], &before[i], sizeof(VARIANT))) << "argument rgvarg[" << i << "] changed";
  EXPECT_EQ(named, call.named) << "named argument identifiers changed";
  return hr;
}

// What the probe recorded for one call, kept after the probe moves on.
struct Recorded {
  std::string member;
  std::vector<Variant> values;
};

inline Recorded Snapshot(const Probe& p) {
  Recorded r;
  r.member = p.Member();
  r.values.resize(p.Count());
  for (std::size_t i = 0; i < p.Count(); ++i) VariantCopy(&r.values[i], &p.Got(i));
  return r;
}

inline std::string Describe(const VARIANT& v) {
  std::string s = "vt=" + std::to_string(v.vt);
  if (v.vt == VT_BSTR) {
    s += " \"";
    for (char16_t c : Text(v.bstrVal)) s += c < 128 ? static_cast<char>(c) : '?';
    s += "\"";
  } else {
    s += " bits=" + std::to_string(v.llVal);
  }
  return s;
}

inline bool SameValue(const VARIANT& a, const VARIANT& b) {
  if (a.vt != b.vt || a.wReserved1 != b.wReserved1) return false;
  switch (a.vt) {
    case VT_BSTR: return Text(a.bstrVal) == Text(b.bstrVal) && (a.bstrVal == nullptr) == (b.bstrVal == nullptr);
    case VT_DECIMAL: return std::memcmp(&a.decVal.scale, &b.decVal.scale, sizeof(DECIMAL) - sizeof(USHORT)) == 0;
    case VT_EMPTY: case VT_NULL: return true;
    case VT_I1: case VT_UI1: return a.bVal == b.bVal;
    case VT_I2: case VT_UI2: case VT_BOOL: return a.iVal == b.iVal;
    case VT_I4: case VT_UI4: case VT_INT: case VT_UINT: case VT_ERROR: case VT_R4: return a.lVal == b.lVal;
    default: return a.llVal == b.llVal;
  }
}

inline void ExpectSameRecord(const Recorded& expected, const Recorded& actual) {
  EXPECT_EQ(expected.member, actual.member);
  ASSERT_EQ(expected.values.size(), actual.values.size()) << expected.member;
  for (std::size_t i = 0; i < expected.values.size(); ++i)
    EXPECT_TRUE(SameValue(expected.values[i], actual.values[i]))
        << expected.member << " argument " << i << ": expected " << Describe(expected.values[i]) << ", got "
        << Describe(actual.values[i]);
}

}  // namespace zqprobe
