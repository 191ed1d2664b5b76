// A model's drafts: the common collection members and Add, which reports
// nothing. A reference to geometry becomes a reference plane lying on the face
// it designates; the plane stays in the document when the host's add then
// fails.
#include "framework/CollectionMembers.h"
#include "framework/blocks/ExtentMembers.h"
#include "idl/treatments.h"
#include "idl/treatments_face.h"
#include "internal/proxies.h"
#include "internal/treatments.h"

namespace {

// The reference a draft is made on: a reference to geometry (it answers
// IReferenceProxy, which is let go at once) gives a new reference plane on
// its face; any other object its own IUnknown. A null one is E_INVALIDARG
// before any host call.
class DraftReference : public adapt::ObjectAdapter<IDispatch> {
 public:
  using ObjectAdapter::ObjectAdapter;
  HRESULT Resolve() {
    ComPtr<IReferenceProxy> proxy;
    const bool geometry = SUCCEEDED(object_->QueryInterface(IID_IReferenceProxy, proxy.put_void())) && proxy;
    proxy = nullptr;
    if (geometry) return MakePlaneOnFace(value_.put(), object_);
    return IdentityOf(object_, &value_, ReportSite{});
  }
};

}  // namespace

class CDDrafts : public AutomationObject<CDDrafts, IDraftsAuto, CollectionMembers> {
 public:
  static constexpr CollectionOptions kCollection = kUnstatedCollection;

  // The host's add: the reference, 0, the first long, the two VARIANTs, an
  // empty VARIANT, the second long, 86, 44, 44.
  STDMETHODIMP Add(IDispatch* reference, LONG value1, VARIANT first, VARIANT second, LONG value2,
                   IDispatch** ppDraft) {
    return AddNew(&IDraftsInternal::Add, ppDraft, ZQ_NEW(0), DraftReference(reference), 0, value1, first, second,
                  Variant(), value2, 86, 44, 44);
  }
};
ZQ_OBJECT_MAP_ENTRY(CDDrafts)
