// An assembly weldment: the reference keys of assembly occurrences and back,
// its type code, occurrences added from objects or from a file and reference
// keys (through the occurrence manager of the weldment's owner), the
// machining form's occurrence members, and the association and style of the
// occurrence item that stands for a given object. Nothing is reported but
// the application's failed IDispatch query.
#include "framework/FeatureUtilities.h"
#include "host/docengine.h"
#include "host/partmodelling.h"
#include "idl/weldment.h"
#include "idl/weldment_face.h"
#include "internal/documents.h"
#include "internal/weldment.h"
#include "weldment/OccurrenceKeys.h"
#include "weldment/WeldmentShared.h"

namespace {

// The occurrence manager of the weldment's owner (parent finder, then the
// manager lookup).
HRESULT OccurrenceManagerOf(IUnknown* outer, ComPtr<IWeldmentOccurrenceManager>* manager) {
  ComPtr<IUnknown> owner;
  RETURN_IF_FAILED(DropIfFailed(host::GetParentObject(outer, IID_IUnknown, owner.put_void()), owner));
  RETURN_IF_FAILED(DropIfFailed(host::GetOccurrenceManager(owner.Get(), manager->put()), *manager));
  return *manager ? S_OK : E_POINTER;
}

// What follows an add of type code 1 that succeeded: the document engine
// told of the change and its completion (their answers not examined).
HRESULT AnnouncedChange(IUnknown* outer, HRESULT added) {
  if (SUCCEEDED(added)) {
    host::BeginInterfaceChange(outer, &IID_IUnknown);
    host::EndInterfaceChange();
  }
  return added;
}

}  // namespace

class CDAssemblyWeldment
    : public AutomationObject<CDAssemblyWeldment, IAssemblyWeldmentAuto, WeldmentMachiningMembers> {
 public:
  // The host's 0, 1, 2 are 1, 2, 3; any other code is E_FAIL, the output
  // untouched.
  STDMETHODIMP get_WeldmentType(LONG* pType) override {
    if (!pType) return E_INVALIDARG;
    ComPtr<Internal> weldment;
    RETURN_IF_FAILED(QueryInternal(&weldment));
    LONG code = -1;
    const HRESULT hr = weldment->GetTypeCode(&code);
    RETURN_IF_FAILED(hr);
    if (code < 0 || code > 2) return E_FAIL;
    *pType = code + 1;
    return hr;
  }
  STDMETHODIMP AssemblyEntrySix() override { return Forward(&Internal::Operation6); }

  STDMETHODIMP OccurrenceToReferenceKey(IDispatch* occurrence, LONG* pKeyLength, SAFEARRAY** ppKey) override {
    return RunOnOuter(Self(), true, weldment::OccurrenceToReferenceKey, occurrence, pKeyLength, ppKey);
  }
  STDMETHODIMP ReferenceKeyToOccurrence(LONG keyLength, SAFEARRAY** ppKey, IDispatch** ppOccurrence) override {
    return RunOnOuter(Self(), true, weldment::ReferenceKeyToOccurrence, keyLength, ppKey, ppOccurrence);
  }

  // Type code 1 adds from the document alone and tells the document engine;
  // 2 and 3 from count objects (kept: a count of 0 or less adds nothing and
  // answers the count's conversion).
  STDMETHODIMP AddOccurrencesByObject(IDispatch* document, LONG type, VARIANT count, VARIANT objects) override {
    if (!document) return E_INVALIDARG;
    weldment::OccurrenceObjects request;
    RETURN_IF_FAILED(request.Read(type, count, objects));
    return RunOnOuter(Self(), true, [&](IUnknown* outer) -> HRESULT {
      ComPtr<IDocumentInternal> host;
      RETURN_IF_FAILED(QueryNonNull(document, &host));
      ComPtr<IWeldmentOccurrenceManager> manager;
      RETURN_IF_FAILED(OccurrenceManagerOf(outer, &manager));
      if (type == 1) return AnnouncedChange(outer, manager->AddFromObjects(outer, host.Get(), 0, 0, nullptr));
      if (request.Count() <= 0) return request.Converted();
      return manager->AddFromObjects(outer, host.Get(), request.HostType(), request.Count(), request.Objects());
    });
  }

  // Type code 1 adds from the file alone and tells the document engine; 2
  // and 3 from count keys, type code 2 also reporting which keys the host
  // took.
  STDMETHODIMP AddOccurrencesByFileAndKeys(BSTR fileName, LONG type, VARIANT count, VARIANT keyLengths, VARIANT keys,
                                           VARIANT* reportedCount, VARIANT* reportedKeys) override {
    if (!fileName) return E_INVALIDARG;
    weldment::OccurrenceKeys request;
    RETURN_IF_FAILED(request.ReadType(type, reportedCount, reportedKeys));
    if (request.HostType() != 0) RETURN_IF_FAILED(request.ReadCounts(count, keyLengths, keys));
    return RunOnOuter(Self(), true, [&](IUnknown* outer) -> HRESULT {
      RETURN_IF_FAILED(request.ProcessFile(fileName));
      ComPtr<IWeldmentOccurrenceManager> manager;
      RETURN_IF_FAILED(OccurrenceManagerOf(outer, &manager));
      if (request.HostType() == 0)
        return AnnouncedChange(outer, manager->AddFromFile(outer, request.File(), 0, 0, nullptr, nullptr, nullptr));
      RETURN_IF_FAILED(request.Decode(keys));
      RETURN_IF_FAILED(manager->AddFromFile(outer, request.File(), request.HostType(), request.Count(),
                                            request.Roadmaps(), request.ReportedCountOut(),
                                            request.ReportedIndicesOut()));
      return request.ReturnReportedKeys(keys, reportedCount, reportedKeys);
    });
  }

  // The occurrence item that stands for the object with the target's host
  // object (none for Nothing, the map not asked) to the part-modelling
  // services' feature association.
  STDMETHODIMP ProcessOccurrenceWithTarget(IDispatch* occurrence, IDispatch* target) override {
    return RunOnOuter(Self(), occurrence != nullptr, [&](IUnknown* outer) -> HRESULT {
      ComPtr<IUnknown> item;
      RETURN_IF_FAILED(FindFeatureOccurrenceItem(outer, occurrence, item.put()));
      IUnknown* hostObject = nullptr;  // the map's own pointer
      if (target) RETURN_IF_FAILED(feature_members::MappedHostObject(outer, target, &hostObject));
      IUnknown* items[1] = {item.Get()};
      return host::ProcessFeaturesWithTarget(1, items, hostObject);
    });
  }

  // The style the occurrence item itself carries (no style source asked): no
  // style is a success with the output untouched.
  STDMETHODIMP GetOccurrenceStyle(IDispatch* occurrence, IDispatch** ppStyle) override {
    return RunOnOuter(Self(), occurrence && ppStyle, [&](IUnknown* outer) -> HRESULT {
      ComPtr<IUnknown> item;
      RETURN_IF_FAILED(FindFeatureOccurrenceItem(outer, occurrence, item.put()));
      ComPtr<IStyledElement> styled;
      RETURN_IF_FAILED(QueryNonNull(item.Get(), &styled));
      ComPtr<IUnknown> style;
      const HRESULT hr = DropIfFailed(styled->GetStyle(style.put()), style);
      RETURN_IF_FAILED(hr);
      if (!style) return hr;
      return style->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(ppStyle));
    });
  }
};
ZQ_OBJECT_MAP_ENTRY(CDAssemblyWeldment)
