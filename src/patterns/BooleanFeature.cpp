// The Boolean feature (CDBooleanFeature): the common feature members and the
// feature's four parameters (the number of objects, the objects, the
// operation and the option), read and changed as a whole through optional
// VARIANTs.
#include <new>

#include "framework/ReferenceProxies.h"
#include "framework/blocks/FeatureMembers.h"
#include "framework/blocks/VariantShadow.h"
#include "host/aututil.h"
#include "idl/patterns.h"
#include "idl/patterns_face.h"
#include "internal/patterns.h"
#include "patterns/BooleanShared.h"

class CDBooleanFeature : public AutomationObject<CDBooleanFeature, IBooleanFeatureAuto, FeatureMembers> {
 public:
  static constexpr FeatureOptions kFeature{.reports = {.edges = 0, .faces = 0, .facesByRay = 0, .reorder = 0}};

  // The outputs asked for (given, and not VT_ERROR) are filled; after any
  // failure every one of them is cleared.
  STDMETHODIMP GetParameters(VARIANT* pCount, VARIANT* pObjects, VARIANT* pOperation, VARIANT* pOption) override {
    ComPtr<IBooleanFeatureInternal> feature;
    RETURN_IF_FAILED(QueryInternal(&feature));
    if (!pCount && !pObjects && !pOperation && !pOption) return S_OK;
    VARIANT* const outputs[] = {pCount, pObjects, pOperation, pOption};
    bool requested[4] = {};
    for (int i = 0; i < 4; ++i) requested[i] = outputs[i] && (outputs[i]->vt & VT_TYPEMASK) != VT_ERROR;
    HRESULT hr = E_OUTOFMEMORY;
    try {
      hr = ReadParameters(feature.Get(), requested, outputs);
    } catch (const std::bad_alloc&) {
    }
    if (FAILED(hr))
      for (int i = 0; i < 4; ++i)
        if (requested[i]) VariantClear(outputs[i]);
    return hr;
  }

  // Parameters left out are not changed; objects come with their count (an
  // array of count objects, or one object with a count of 1). Nothing given
  // but a count changes nothing.
  STDMETHODIMP SetParameters(VARIANT count, VARIANT objects, VARIANT operation, VARIANT option) override {
    const bool countGiven = !IsVariantMissing(count);
    const bool objectsGiven = !IsVariantMissing(objects);
    const bool operationGiven = !IsVariantMissing(operation);
    const bool optionGiven = !IsVariantMissing(option);
    if (!objectsGiven && !operationGiven && !optionGiven) return S_OK;
    if (countGiven != objectsGiven) return E_INVALIDARG;
    ComPtr<IBooleanFeatureInternal> feature;
    RETURN_IF_FAILED(QueryInternal(&feature));
    LONG countValue = 0;
    if (countGiven) RETURN_IF_FAILED(host::GetLongFromVariant(count, &countValue));
    booleans::ClientObjects hostObjects;
    if (objectsGiven) RETURN_IF_FAILED(hostObjects.Check(objects, countValue));
    LONG internalOperation = 0;
    if (operationGiven) {
      LONG value = 0;
      RETURN_IF_FAILED(host::GetLongFromVariant(operation, &value));
      RETURN_IF_FAILED(booleans::InternalOperation(value, &internalOperation));
    }
    LONG internalOption = 0;
    if (optionGiven) {
      LONG value = 0;
      RETURN_IF_FAILED(host::GetLongFromVariant(option, &value));
      RETURN_IF_FAILED(booleans::InternalOption(value, &internalOption));
    }
    if (objectsGiven) RETURN_IF_FAILED(hostObjects.Resolve());
    return feature->SetParameters(countGiven ? &countValue : nullptr, objectsGiven ? hostObjects.data() : nullptr,
                                  operationGiven ? &internalOperation : nullptr,
                                  optionGiven ? &internalOption : nullptr);
  }

 private:
  // The host's parameters into the requested outputs (count, objects,
  // operation, option); a failed conversion into an output reported.
  HRESULT ReadParameters(IBooleanFeatureInternal* feature, const bool (&requested)[4],
                         VARIANT* const (&outputs)[4]) const {
    const ReportSite site = Site("GetParameters", kUnstatedLine);
    LONG room = 0;
    if (requested[1]) {
      RETURN_IF_FAILED(feature->GetParameters(&room, nullptr, nullptr, nullptr));
      if (room < 0) return E_UNEXPECTED;
    }
    OwnedInterfaces<IUnknown> hostObjects(static_cast<std::size_t>(room));
    LONG count = room;  // with the objects: the room of the array on the way in
    LONG operation = 0;
    LONG option = 0;
    RETURN_IF_FAILED(DropIfFailed(feature->GetParameters(requested[0] || requested[1] ? &count : nullptr,
                                                         requested[1] && room > 0 ? hostObjects.data() : nullptr,
                                                         requested[2] ? &operation : nullptr,
                                                         requested[3] ? &option : nullptr),
                                  hostObjects));
    if (requested[0]) {
      VariantShadow shadow(outputs[0]);
      RETURN_IF_FAILED_AT(site, shadow.Commit(host::PutLongInVariant(count, shadow.get())));
    }
    if (requested[1]) {
      // The host fills no more objects than it announced.
      if (count < 0 || count > room) return E_FAIL;
      OwnedInterfaces<IDispatch> dispatches(static_cast<std::size_t>(count));
      for (LONG i = 0; i < count; ++i) {
        IUnknown* object = hostObjects[static_cast<std::size_t>(i)];
        if (!object) return E_POINTER;
        IDispatch*& dispatch = dispatches[static_cast<std::size_t>(i)];
        if (FAILED(object->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&dispatch)))) {
          dispatch = nullptr;
          RETURN_IF_FAILED(GetDispatchFromProxy(object, &dispatch));
        }
        if (!dispatch) return E_POINTER;
      }
      VariantShadow shadow(outputs[1]);
      RETURN_IF_FAILED_AT(site, shadow.Commit(host::PutDispatchArrayInVariant(count, dispatches.data(), shadow.get())));
    }
    if (requested[2]) {
      LONG value = 0;
      RETURN_IF_FAILED(booleans::ClientOperation(operation, &value));
      VariantShadow shadow(outputs[2]);
      RETURN_IF_FAILED_AT(site, shadow.Commit(host::PutLongInVariant(value, shadow.get())));
    }
    if (requested[3]) {
      LONG value = 0;
      RETURN_IF_FAILED(booleans::ClientOption(option, &value));
      VariantShadow shadow(outputs[3]);
      RETURN_IF_FAILED_AT(site, shadow.Commit(host::PutLongInVariant(value, shadow.get())));
    }
    return S_OK;
  }
};
ZQ_OBJECT_MAP_ENTRY(CDBooleanFeature)
