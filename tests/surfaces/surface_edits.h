// What the surface-edit tests share: the slot-table rows of the newer common
// feature members, and the client arguments they hand their Adds and setters
// (an array of automation objects, the array by reference late-bound, an
// object late-bound).
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "common_slots.h"
#include "rig.h"

namespace surface_args {

// The common feature rows of the newer features on their own interface Own:
// no style, the name members through the part-modelling services (no
// internal slot), less the members named in `without`.
template <class Own>
std::vector<rig::SlotRow> NewerFeatureRows(const std::vector<std::string>& without = {}) {
  std::vector<rig::SlotRow> rows;
  for (rig::SlotRow& row : rig::CommonFeatureRows<Own>()) {
    const std::string member = row.member;
    if (member == "GetStyle") continue;
    bool left = false;
    for (const std::string& name : without) left = left || name == member;
    if (left) continue;
    if (member == "get_Name" || member == "put_Name") row.calls.clear();
    rows.push_back(row);
  }
  return rows;
}

// A zero-based VT_DISPATCH array of the objects (the array holds a reference
// to each; the caller destroys it).
inline SAFEARRAY* DispatchArray(const std::vector<rig::FakeDispatch*>& objects) {
  SAFEARRAY* array = SafeArrayCreateVector(VT_DISPATCH, 0, static_cast<ULONG>(objects.size()));
  for (LONG i = 0; i < static_cast<LONG>(objects.size()); ++i)
    SafeArrayPutElement(array, &i, static_cast<IDispatch*>(objects[static_cast<std::size_t>(i)]));
  return array;
}

// The array's holder as a late-bound SAFEARRAY(IDispatch*)* argument.
inline VARIANT ArrayRef(SAFEARRAY** array) {
  VARIANT value;
  VariantInit(&value);
  value.vt = VT_BYREF | VT_ARRAY | VT_DISPATCH;
  value.pparray = array;
  return value;
}

// An object late-bound (the caller keeps its reference).
inline VARIANT ObjectArg(rig::FakeDispatch* object) {
  VARIANT value;
  VariantInit(&value);
  value.vt = VT_DISPATCH;
  value.pdispVal = object;
  return value;
}

}  // namespace surface_args
