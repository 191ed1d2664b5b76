// What the curve tests share: the slot rows of a construction curve, client
// arrays and their late-bound arguments, a late-bound call's own HRESULT, the
// host objects of a world's client objects.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "collection_suite.h"
#include "common_slots.h"
#include "feature_suite.h"
#include "fakes/features_rec.h"
#include "host/fwautomation.h"
#include "host/ordinal_override.h"
#include "late_bound.h"
#include "rig.h"

namespace curves_test {

// The common feature members (no style) and all five construction members
// of a construction curve.
template <class Own>
std::vector<rig::SlotRow> ConstructionCurveRows() {
  std::vector<rig::SlotRow> rows;
  for (rig::SlotRow& row : rig::CommonFeatureRows<Own>())
    if (std::string(row.member) != "GetStyle") rows.push_back(row);
  for (rig::SlotRow& row : rig::ConstructionRows()) rows.push_back(row);
  return rows;
}

// The common member the feature suite checks instead (the suppress variable;
// the curves have no association member).
inline std::vector<rig::Elsewhere> CurveRowsElsewhere(const std::string& instantiation) {
  return {{"get_SuppressVariable", instantiation + "/CommonFeatureMembers.SuppressVariable"}};
}

// Where a construction curve's common members report (no line stated): all
// but the parent and the edges.
inline constexpr rig::FeatureLines kCurveLines{.application = rig::kReportsWithoutLine,
                                               .faces = rig::kReportsWithoutLine,
                                               .facesByRay = rig::kReportsWithoutLine,
                                               .reorder = rig::kReportsWithoutLine,
                                               .style = rig::kReportsWithoutLine,
                                               .suppressVariable = rig::kReportsWithoutLine};
// A construction curve collection's: the application, the parent and Item.
inline constexpr rig::CollectionLines kCurveCollectionLines{
    .application = rig::kReportsWithoutLine, .parent = rig::kReportsWithoutLine, .item = rig::kReportsWithoutLine};

// The member's own HRESULT of a late-bound call.
inline HRESULT LateHr(const rig::LateCall& late) { return rig::MemberAnswer(late); }

// A client's one-dimensional arrays (the test destroys them).
inline SAFEARRAY* Longs(const std::vector<LONG>& values) {
  SAFEARRAY* array = SafeArrayCreateVector(VT_I4, 0, static_cast<ULONG>(values.size()));
  for (LONG i = 0; i < static_cast<LONG>(values.size()); ++i)
    SafeArrayPutElement(array, &i, const_cast<LONG*>(&values[static_cast<std::size_t>(i)]));
  return array;
}
inline SAFEARRAY* Doubles(const std::vector<double>& values) {
  SAFEARRAY* array = SafeArrayCreateVector(VT_R8, 0, static_cast<ULONG>(values.size()));
  for (LONG i = 0; i < static_cast<LONG>(values.size()); ++i)
    SafeArrayPutElement(array, &i, const_cast<double*>(&values[static_cast<std::size_t>(i)]));
  return array;
}
// The objects' IDispatch (null stays null).
inline SAFEARRAY* Dispatches(const std::vector<IDispatch*>& objects) {
  SAFEARRAY* array = SafeArrayCreateVector(VT_DISPATCH, 0, static_cast<ULONG>(objects.size()));
  for (LONG i = 0; i < static_cast<LONG>(objects.size()); ++i)
    SafeArrayPutElement(array, &i, objects[static_cast<std::size_t>(i)]);
  return array;
}
// A late-bound argument referring to the caller's array.
inline VARIANT ArrayArg(SAFEARRAY** array, VARTYPE element) { return rig::VarArrayRef(array, element); }

// The base of a world of client objects over fake host objects: the
// framework-automation module's host object of a client object (ordinal 6) is
// the identity of the fake `hosts_` maps it to; any other object has none
// (E_NOINTERFACE); every lookup is counted.
template <class Host>
class HostObjects {
 public:
  int conversions = 0;  // host objects asked for

 protected:
  std::map<IDispatch*, Host*> hosts_;

 private:
  host::ScopedOrdinal<host::Module::FrameworkAutomation, 6> hostObject_{[this](IDispatch* object, IUnknown** out) {
    ++conversions;
    auto it = hosts_.find(object);
    if (it == hosts_.end()) return E_NOINTERFACE;
    (*out = it->second->Identity())->AddRef();
    return S_OK;
  }};
};

}  // namespace curves_test
