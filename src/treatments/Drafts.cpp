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

class CDDrafts : public AutomationObject<CDDrafts, IDraftsAuto, CollectionMembers> {
 public:
  using Internal = IDraftsInternal;
  static constexpr SourceFile kSource = SourceOf<IDraftsAuto>(".\\src\\Cddrafts");
  static constexpr CollectionOptions kCollection{
      .applicationLine = kUnstatedLine, .parentLine = kUnstatedLine, .itemLine = kUnstatedLine};

  // The host's add: the reference, 0, the first long, the two VARIANTs, an
  // empty VARIANT, the second long, 86, 44, 44.
  STDMETHODIMP Add(IDispatch* reference, LONG value1, VARIANT first, VARIANT second, LONG value2,
                   IDispatch** ppDraft) {
    if (!reference || !ppDraft) return E_INVALIDARG;
    ComPtr<IDraftsInternal> drafts;
    RETURN_IF_FAILED(QueryInternal(&drafts));
    ComPtr<IUnknown> target;
    RETURN_IF_FAILED(DraftReferenceOf(reference, &target));
    Variant empty;
    ComPtr<IUnknown> created;
    RETURN_IF_FAILED(drafts->Add(target.Get(), 0, value1, first, second, empty, value2, 86, 44, 44, created.put()));
    return ReturnNewObject(created.Get(), ppDraft, ZQ_SITE(0));
  }

 private:
  // A reference to geometry (it answers IReferenceProxy, which is let go at
  // once) gives a new reference plane on its face; any other object its own
  // IUnknown.
  static HRESULT DraftReferenceOf(IDispatch* reference, ComPtr<IUnknown>* target) {
    ComPtr<IReferenceProxy> proxy;
    const bool geometry = SUCCEEDED(reference->QueryInterface(IID_IReferenceProxy, proxy.put_void())) && proxy;
    proxy = nullptr;
    if (geometry) return MakePlaneOnFace(target->put(), reference);
    return IdentityOf(reference, target, ReportSite{});
  }
};
ZQ_OBJECT_MAP_ENTRY(CDDrafts)
