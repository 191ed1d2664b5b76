// What the sheet-metal tests share: a late-bound call's HRESULT as the member
// answered it, a VARIANT as the host saw it, a coded setting's values written
// and read through a recorder, the automation utilities' conversion as the
// adders ask it, the framework-automation module's host objects, and the rows
// of the newer items (rip edges, flat patterns).
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "recorder.h"
#include "common_slots.h"
#include "feature_suite.h"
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

// A coded setting of an item whose host object is a recorder: its name, its
// early-bound getter and setter, and the recorder's slot that reads it (the
// next one writes it) with the writer's name as the recorder prints it.
template <class Auto>
struct CodedSetting {
  const char16_t* name;
  HRESULT (STDMETHODCALLTYPE Auto::*get)(LONG*);
  HRESULT (STDMETHODCALLTYPE Auto::*put)(LONG);
  const char* interfaceName;
  int slot;
  const char* writer;
};

// The client's value written early- and late-bound reaches the writer as the
// host's code, twice.
template <class Auto, class Host>
void ExpectCodeWritten(Auto* early, IDispatch* dispatch, Host* host, const CodedSetting<Auto>& s, LONG client,
                       LONG hostCode) {
  const std::string call = std::string(s.interfaceName) + " slot " + std::to_string(s.slot + 1) + " " + s.writer +
                           "(" + std::to_string(hostCode) + ")\n";
  EXPECT_EQ(S_OK, (early->*s.put)(client));
  EXPECT_EQ(S_OK, rig::Invoke(dispatch, s.name, DISPATCH_PROPERTYPUT, {rig::VarI4(client)}).hr);
  EXPECT_EQ(call + call, host->CallsText()) << client;
  host->ClearCalls();
}

// The host's code answered by the reader reads as the client's value,
// early- and late-bound.
template <class Auto, class Host>
void ExpectCodeRead(Auto* early, IDispatch* dispatch, Host* host, const IID& iid, const CodedSetting<Auto>& s,
                    LONG hostCode, LONG client) {
  host->Answer(iid, s.slot) = rig::SlotAnswer().GiveLong(hostCode);
  LONG read = -5;
  EXPECT_EQ(S_OK, (early->*s.get)(&read));
  EXPECT_EQ(client, read) << hostCode;
  rig::LateCall late = rig::Invoke(dispatch, s.name, DISPATCH_PROPERTYGET);
  EXPECT_EQ(S_OK, late.hr);
  EXPECT_EQ(client, late.result.lVal) << hostCode;
  host->ClearCalls();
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

// The newer sheet-metal items: parent with fallback, the name pair through
// the part-modelling services; only the application and GetStyle report.
inline constexpr rig::FeatureVariants kNewerItemVariants{.parentFallback = true, .partServicesName = true};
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

}  // namespace sheetmetal_test
