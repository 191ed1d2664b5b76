// The client arguments the surface-edit tests hand their Adds and setters:
// an array of automation objects, the array by reference (late-bound) and an
// object argument late-bound.
#pragma once

#include <cstddef>
#include <vector>

#include "rig.h"

namespace surface_args {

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
