// Mock host objects of the internal interfaces the tests drive: fake host
// objects over the generated mock classes (fakes/<file>.h).
#pragma once

#include <gmock/gmock.h>

#include "fakes/collections.h"
#include "idl/documents.h"
#include "rig.h"

namespace rig {

// A host feature list.
class MockFeatureList : public FakeHostObject<Mock<IFeaturesInternal>> {
 public:
  explicit MockFeatureList(IDispatchObjectFactory* factory)
      : FakeHostObject("feature list", DIID_Features, factory) {}
};

// A feature list of the docked pane.
class MockVorbarFeatureList : public FakeHostObject<Mock<IVorbarFeaturesInternal>> {
 public:
  explicit MockVorbarFeatureList(IDispatchObjectFactory* factory)
      : FakeHostObject("docked-pane feature list", DIID_VorbarFeatures, factory) {}
};

// An action that hands out `object` through an interface output, AddRef'ed.
ACTION_P(GiveObject, object) {
  IUnknown* unknown = object ? object->AsUnknown() : nullptr;
  if (unknown) unknown->AddRef();
  *std::get<std::tuple_size<args_type>::value - 1>(args) = unknown;
  return S_OK;
}

// Leaves `object` in *out without a reference for the caller and answers hr:
// what a failed host call may leave behind in its output. The caller neither
// uses nor releases it, so the object's count stays as it was.
template <class T>
HRESULT FailLeavingIn(T** out, HRESULT hr, FakeObject* object) {
  *out = static_cast<T*>(static_cast<void*>(object->AsUnknown()));
  return hr;
}
// The same as an action, on the output that is the last argument.
ACTION_P2(FailLeaving, hr, object) {
  return FailLeavingIn(std::get<std::tuple_size<args_type>::value - 1>(args), hr, object);
}

}  // namespace rig
