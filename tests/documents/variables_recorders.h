// The generated recorders of the variables' internal interfaces, with the
// description of the entry sequence they pass (its number of entries). The
// recorders find a description only when it is declared before their header,
// and every test file of this folder is compiled into one program, so each
// file that records these interfaces includes this header rather than the
// generated one: the recorders then read alike in every file.
#pragma once

#include <string>

#include "internal/variable_records.h"

namespace rig {
inline std::string Describe(const AdjustableEntrySequence* entries) {
  return entries ? "entries(" + std::to_string(AdjustableEntryCount(*entries)) + ")" : "null";
}
}  // namespace rig

#include "fakes/variables_rec.h"

// The identity (IUnknown) of an object a host call was given; null for none.
// The object keeps the identity alive.
inline IUnknown* IdentityOfObject(IUnknown* object) {
  if (!object) return nullptr;
  ComPtr<IUnknown> identity;
  EXPECT_EQ(S_OK, object->QueryInterface(IID_IUnknown, identity.put_void()));
  return identity.Get();
}
