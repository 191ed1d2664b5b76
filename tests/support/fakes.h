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

}  // namespace rig
