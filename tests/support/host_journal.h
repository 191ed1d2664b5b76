// Light helpers of the end-to-end tests: the journal of the host's ordinals
// and a VARIANT argument holding an object.
#pragma once

#include <vector>

#include "host/ordinals.h"

namespace rig {

// A VARIANT argument holding an object (not counted: the caller's).
inline VARIANT VarObject(IDispatch* object) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_DISPATCH;
  v.pdispVal = object;
  return v;
}

// The host ordinals of a module called since the journal was cleared, in order.
inline std::vector<int> OrdinalsCalled(host::Module module) {
  std::vector<int> called;
  for (const host::OrdinalCall& call : host::OrdinalJournal())
    if (call.module == module) called.push_back(call.ordinal);
  return called;
}
inline int TimesCalled(host::Module module, int ordinal) {
  int n = 0;
  for (int called : OrdinalsCalled(module)) n += called == ordinal ? 1 : 0;
  return n;
}

}  // namespace rig
