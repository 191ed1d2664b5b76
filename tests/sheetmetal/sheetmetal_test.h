// What the sheet-metal tests share: a late-bound call's HRESULT as the member
// answered it, and a VARIANT as the host saw it.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "host/aututil.h"
#include "host/ordinal_override.h"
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

// The automation utilities' conversions of a VARIANT to a long (104) and to
// a double (107), as the system's own coercion makes them, for the life of
// the object; `asked` lists what each was given, in order ("long I4 7").
class Conversions {
 public:
  Conversions()
      : toLong_([this](VARIANT v, LONG* result) { return Convert(v, VT_I4, "long ", result); }),
        toDouble_([this](VARIANT v, double* result) { return Convert(v, VT_R8, "double ", result); }) {}
  std::vector<std::string> asked;

 private:
  template <class T>
  HRESULT Convert(VARIANT v, VARTYPE type, const std::string& what, T* result) {
    asked.push_back(what + Seen(v));
    Variant converted;
    const HRESULT hr = VariantChangeType(&converted, &v, 0, type);
    if (SUCCEEDED(hr)) *result = type == VT_I4 ? static_cast<T>(converted.lVal) : static_cast<T>(converted.dblVal);
    return hr;
  }
  host::ScopedOrdinal<host::Module::AutomationUtility, 104> toLong_;
  host::ScopedOrdinal<host::Module::AutomationUtility, 107> toDouble_;
};

// One kind of an item whose client codes differ from the host's: the
// property, its early-bound getter and setter (null: read only), the host
// slot that reads it (the next one writes it), the pairs translated both
// ways, further client values and the host code they are written as, and a
// client value and a host code outside the table with what each answers
// (S_OK: a client value written as the pair in `written`).
template <class Automation>
struct KindCase {
  const char16_t* property;
  HRESULT (STDMETHODCALLTYPE Automation::*get)(LONG*);
  HRESULT (STDMETHODCALLTYPE Automation::*put)(LONG);
  int slot;
  std::vector<std::pair<LONG, LONG>> codes;  // client, host
  std::vector<std::pair<LONG, LONG>> written;
  LONG otherClient;
  HRESULT clientRefused;
  LONG otherHost;
  HRESULT hostRefused;
};

// Each kind, early- and late-bound: every client code reaches the host's
// writer (Set<property>) as its host code and every host code reads as its
// client code; a refused client value makes no host call; a host code outside
// the table answers its refusal with the caller's long untouched; the host's
// own failure is returned with the long untouched. `host` is a recorder host
// object over the item's own interface, named `internal` in its journal.
template <class Automation, class Host>
void ExpectKinds(Automation* early, IDispatch* dispatch, Host* host, const IID& iid, const std::string& internal,
                 const std::vector<KindCase<Automation>>& cases) {
  const auto seen = [host] {
    std::string text = host->CallsText();
    host->ClearCalls();
    return text;
  };
  for (const KindCase<Automation>& c : cases) {
    const std::string name(c.property, c.property + std::char_traits<char16_t>::length(c.property));
    SCOPED_TRACE(name);
    const auto expectWrite = [&](LONG client, LONG hostCode) {
      const std::string call = internal + " slot " + std::to_string(c.slot + 1) + " Set" + name + "(" +
                               std::to_string(hostCode) + ")\n";
      EXPECT_EQ(S_OK, (early->*c.put)(client)) << client;
      EXPECT_EQ(S_OK, rig::Invoke(dispatch, c.property, DISPATCH_PROPERTYPUT, {rig::VarI4(client)}).hr) << client;
      EXPECT_EQ(call + call, seen()) << client;
    };
    for (const auto& [client, hostCode] : c.codes) {
      if (c.put) expectWrite(client, hostCode);
      host->Answer(iid, c.slot) = rig::SlotAnswer().GiveLong(hostCode);
      LONG read = -5;
      EXPECT_EQ(S_OK, (early->*c.get)(&read));
      EXPECT_EQ(client, read) << hostCode;
      rig::LateCall late = rig::Invoke(dispatch, c.property, DISPATCH_PROPERTYGET);
      EXPECT_EQ(S_OK, late.hr);
      EXPECT_EQ(client, late.result.lVal) << hostCode;
      seen();
    }
    for (const auto& [client, hostCode] : c.written) expectWrite(client, hostCode);
    if (c.put && FAILED(c.clientRefused)) {
      EXPECT_EQ(c.clientRefused, (early->*c.put)(c.otherClient));
      EXPECT_EQ(c.clientRefused,
                LateHr(rig::Invoke(dispatch, c.property, DISPATCH_PROPERTYPUT, {rig::VarI4(c.otherClient)})));
      EXPECT_EQ("", seen());
    }
    host->Answer(iid, c.slot) = rig::SlotAnswer().GiveLong(c.otherHost);
    LONG read = -5;
    EXPECT_EQ(c.hostRefused, (early->*c.get)(&read));
    EXPECT_EQ(-5, read);
    EXPECT_EQ(c.hostRefused, LateHr(rig::Invoke(dispatch, c.property, DISPATCH_PROPERTYGET)));
    host->Answer(iid, c.slot) = rig::SlotAnswer().Returns(E_ABORT).GiveLong(c.codes[0].second);
    EXPECT_EQ(E_ABORT, (early->*c.get)(&read));
    EXPECT_EQ(-5, read);
    seen();
  }
}

}  // namespace sheetmetal_test
