// What the sheet-metal tests share: a late-bound call's HRESULT as the member
// answered it, a VARIANT as the host saw it, coded settings written and read
// both ways through a recorder (ExpectKinds), the automation utilities'
// conversion as the adders ask it, the framework-automation module's host
// objects, and the rows of the newer items (rip edges, flat patterns).
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "common_slots.h"
#include "feature_suite.h"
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

// The automation utilities' VARIANT-to-long conversion (104) as the adders
// ask it, each VARIANT asked recorded in order (for a ScopedOrdinal).
inline auto RecordedConversion(std::vector<std::string>* asked) {
  return [asked](VARIANT v, LONG* result) {
    asked->push_back(Seen(v));
    Variant converted;
    const HRESULT hr = VariantChangeType(&converted, &v, 0, VT_I4);
    if (SUCCEEDED(hr)) *result = converted.lVal;
    return hr;
  };
}

// The framework-automation module's host object behind the client objects it
// knows (client, host object); E_FAIL for the others (for a ScopedOrdinal).
inline auto KnownHostObjects(std::vector<std::pair<rig::FakeObject*, rig::FakeObject*>> known) {
  return [known](IDispatch* object, IUnknown** out) -> HRESULT {
    *out = nullptr;
    for (const auto& [client, host] : known) {
      if (client->AsUnknown() != object) continue;
      *out = host->AsUnknown();
      (*out)->AddRef();
      return S_OK;
    }
    return E_FAIL;
  };
}

// The newer sheet-metal items (parent with fallback, the name pair through
// the part-modelling services: rig::kPartServicesVariants): only the
// application and GetStyle report.
inline constexpr rig::FeatureLines kNewerItemLines{.application = rig::kReportsWithoutLine,
                                                   .style = rig::kReportsWithoutLine};

// Their common slot-table rows: no Reorder, second call without arguments or
// related-object list; the name pair reaches no internal slot.
template <class Own>
std::vector<rig::SlotRow> NewerItemRows() {
  std::vector<rig::SlotRow> rows;
  for (rig::SlotRow& row : rig::CommonFeatureRows<Own>()) {
    const std::string member = row.member;
    if (member == "Reorder" || member == "FeatureEntryTwentyFour" || member == "GetFeatureEntryTwentyFive") continue;
    if (member == "get_Name" || member == "put_Name") row.calls.clear();
    rows.push_back(row);
  }
  return rows;
}
// Their member that no slot-table harness call reaches: the association
// through the typed suite (the instantiation's name).
inline std::vector<rig::Elsewhere> NewerItemElsewhere(const std::string& instantiation) {
  return {{"ProcessWithTarget", instantiation + "/CommonFeatureMembers.Association"}};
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
// (S_OK: a client value written as the pair in `written`; a host code read
// as the first pair's client value).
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
// otherHosts[i], where given, are further host codes outside case i's table,
// answered as its otherHost is.
template <class Automation, class Host>
void ExpectKinds(Automation* early, IDispatch* dispatch, Host* host, const IID& iid, const std::string& internal,
                 const std::vector<KindCase<Automation>>& cases,
                 const std::vector<std::vector<LONG>>& otherHosts = {}) {
  const auto seen = [host] {
    std::string text = host->CallsText();
    host->ClearCalls();
    return text;
  };
  for (std::size_t index = 0; index < cases.size(); ++index) {
    const KindCase<Automation>& c = cases[index];
    const std::string name(c.property, c.property + std::char_traits<char16_t>::length(c.property));
    SCOPED_TRACE(name);
    const auto expectWrite = [&](LONG client, LONG hostCode) {
      const std::string call =
          internal + " slot " + std::to_string(c.slot + 1) + " Set" + name + "(" + std::to_string(hostCode) + ")\n";
      EXPECT_EQ(S_OK, (early->*c.put)(client)) << client;
      EXPECT_EQ(S_OK, rig::Invoke(dispatch, c.property, DISPATCH_PROPERTYPUT, {rig::VarI4(client)}).hr) << client;
      EXPECT_EQ(call + call, seen()) << client;
    };
    // The host's code read early- and late-bound: the client value, or the
    // refusal with the caller's long untouched (-5).
    const auto expectRead = [&](LONG hostCode, HRESULT hr, LONG client) {
      host->Answer(iid, c.slot) = rig::SlotAnswer().GiveLong(hostCode);
      LONG read = -5;
      EXPECT_EQ(hr, (early->*c.get)(&read)) << hostCode;
      EXPECT_EQ(client, read) << hostCode;
      rig::LateCall late = rig::Invoke(dispatch, c.property, DISPATCH_PROPERTYGET);
      EXPECT_EQ(hr, LateHr(late)) << hostCode;
      if (SUCCEEDED(hr)) {
        EXPECT_EQ(client, late.result.lVal) << hostCode;
      }
      seen();
    };
    for (const auto& [client, hostCode] : c.codes) {
      if (c.put) expectWrite(client, hostCode);
      expectRead(hostCode, S_OK, client);
    }
    for (const auto& [client, hostCode] : c.written) expectWrite(client, hostCode);
    if (c.put && FAILED(c.clientRefused)) {
      EXPECT_EQ(c.clientRefused, (early->*c.put)(c.otherClient));
      EXPECT_EQ(c.clientRefused,
                LateHr(rig::Invoke(dispatch, c.property, DISPATCH_PROPERTYPUT, {rig::VarI4(c.otherClient)})));
      EXPECT_EQ("", seen());
    }
    const LONG unknownRead = SUCCEEDED(c.hostRefused) ? c.codes[0].first : -5;
    expectRead(c.otherHost, c.hostRefused, unknownRead);
    if (index < otherHosts.size()) {
      for (LONG hostCode : otherHosts[index]) expectRead(hostCode, c.hostRefused, unknownRead);
    }
    LONG read = -5;
    host->Answer(iid, c.slot) = rig::SlotAnswer().Returns(E_ABORT).GiveLong(c.codes[0].second);
    EXPECT_EQ(E_ABORT, (early->*c.get)(&read));
    EXPECT_EQ(-5, read);
    seen();
  }
}

}  // namespace sheetmetal_test
