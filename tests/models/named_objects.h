// How the model tests' recorders describe an object argument: a fake object
// of the test (the slot-table harness's own argument included) by its name,
// so that a check names the object it expects; any other object "ptr", none
// "null". Included before any recorder header (fakes/<file>_rec.h), whose
// calls resolve their descriptions where they are declared.
#pragma once

#include <string>

#include "rig.h"

namespace rig {

// The name of the live fake whose identity the object is, or "ptr".
inline std::string NameOfObject(const IUnknown* object) {
  if (!object) return "null";
  for (FakeObject* fake : FakeLedger::Get().Live())
    if (fake->AsUnknown() == object) return fake->Name();
  return "ptr";
}

inline std::string Describe(IUnknown* object) { return NameOfObject(object); }

// The object the slot-table harness passes for an object argument.
inline constexpr const char* kSlotTableArgument = "slot-table argument";

}  // namespace rig
