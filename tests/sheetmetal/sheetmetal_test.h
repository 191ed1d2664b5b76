// What the sheet-metal tests share: a late-bound call's HRESULT as the member
// answered it, a VARIANT as the host saw it, and the check of an item's kind
// settings.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "recorder.h"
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

// One kind setting of an item of automation interface A: its property, its
// host slots (read at slot, written at slot + 1 by the writer named), its
// codes (client, host) and a client code and a host code outside them.
template <class A>
struct KindCase {
  const char16_t* name;
  HRESULT (STDMETHODCALLTYPE A::*get)(LONG*);
  HRESULT (STDMETHODCALLTYPE A::*put)(LONG);  // null: read only
  int slot;
  const char* writer;
  std::vector<std::pair<LONG, LONG>> codes;
  LONG otherClient, otherHost;
};

// Each kind: every client code reaches the host as its own code and every
// host code reads as the client's, early- and late-bound; a client code
// outside the table is E_FAIL without a host call, a host code outside it
// E_FAIL with the caller's long untouched. The host is a recorder of the
// item's own interface (`own`, named `ownName` in its journal).
template <class A, class Host>
void ExpectKindsTranslated(A* early, IDispatch* dispatch, Host* host, const IID& own, const std::string& ownName,
                           const std::vector<KindCase<A>>& cases) {
  auto seen = [host] {
    std::string text = host->CallsText();
    host->ClearCalls();
    return text;
  };
  for (const KindCase<A>& c : cases) {
    SCOPED_TRACE(c.slot);
    for (const auto& [client, hostCode] : c.codes) {
      if (c.put) {
        const std::string call = ownName + " slot " + std::to_string(c.slot + 1) + " " + c.writer + "(" +
                                 std::to_string(hostCode) + ")\n";
        EXPECT_EQ(S_OK, (early->*c.put)(client));
        EXPECT_EQ(S_OK, rig::Invoke(dispatch, c.name, DISPATCH_PROPERTYPUT, {rig::VarI4(client)}).hr);
        EXPECT_EQ(call + call, seen());
      }
      host->Answer(own, c.slot) = rig::SlotAnswer().GiveLong(hostCode);
      LONG read = -5;
      EXPECT_EQ(S_OK, (early->*c.get)(&read));
      EXPECT_EQ(client, read) << hostCode;
      rig::LateCall late = rig::Invoke(dispatch, c.name, DISPATCH_PROPERTYGET);
      EXPECT_EQ(S_OK, late.hr);
      EXPECT_EQ(client, late.result.lVal) << hostCode;
      seen();
    }
    if (c.put) {
      EXPECT_EQ(E_FAIL, (early->*c.put)(c.otherClient));
      EXPECT_EQ(E_FAIL, LateHr(rig::Invoke(dispatch, c.name, DISPATCH_PROPERTYPUT, {rig::VarI4(c.otherClient)})));
      EXPECT_EQ("", seen());
    }
    host->Answer(own, c.slot) = rig::SlotAnswer().GiveLong(c.otherHost);
    LONG read = -5;
    EXPECT_EQ(E_FAIL, (early->*c.get)(&read));
    EXPECT_EQ(-5, read);
    EXPECT_EQ(E_FAIL, LateHr(rig::Invoke(dispatch, c.name, DISPATCH_PROPERTYGET)));
    seen();
  }
}

}  // namespace sheetmetal_test
