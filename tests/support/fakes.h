// Mock host objects of the internal interfaces the tests drive.
#pragma once

#include <gmock/gmock.h>

#include "idl/documents.h"
#include "internal/collections.h"
#include "rig.h"

namespace rig {

// A host feature list.
class MockFeatureList : public FakeHostObject<IFeaturesInternal> {
 public:
  explicit MockFeatureList(IDispatchObjectFactory* factory)
      : FakeHostObject("feature list", DIID_Features, factory) {}
  MOCK_METHOD(HRESULT, GetApplication, (IUnknown**), (override));
  MOCK_METHOD(HRESULT, GetParent, (IUnknown**), (override));
  MOCK_METHOD(HRESULT, GetPreliminaryCount, (LONG*), (override));
  MOCK_METHOD(HRESULT, Reserved6, (), (override));
  MOCK_METHOD(HRESULT, Reserved7, (), (override));
  MOCK_METHOD(HRESULT, GetEnumerator, (IUnknown**), (override));
  MOCK_METHOD(HRESULT, GetCount, (LONG*), (override));
  MOCK_METHOD(HRESULT, GetItem, (VARIANT, IUnknown**), (override));
};

// A feature list of the docked pane.
class MockVorbarFeatureList : public FakeHostObject<IVorbarFeaturesInternal> {
 public:
  explicit MockVorbarFeatureList(IDispatchObjectFactory* factory)
      : FakeHostObject("docked-pane feature list", DIID_VorbarFeatures, factory) {}
  MOCK_METHOD(HRESULT, GetApplication, (IUnknown**), (override));
  MOCK_METHOD(HRESULT, GetParent, (IUnknown**), (override));
  MOCK_METHOD(HRESULT, GetCount, (LONG*), (override));
  MOCK_METHOD(HRESULT, GetEnumerator, (IUnknown**), (override));
  MOCK_METHOD(HRESULT, GetItem, (VARIANT, IUnknown**), (override));
};

// An action that hands out `object` through an interface output, AddRef'ed.
ACTION_P(GiveObject, object) {
  IUnknown* unknown = object ? object->AsUnknown() : nullptr;
  if (unknown) unknown->AddRef();
  *std::get<std::tuple_size<args_type>::value - 1>(args) = unknown;
  return S_OK;
}

}  // namespace rig
