// The copied part (CDCopiedPart): a feature bringing in the part of another
// file. Entries handed to the host's copied-part interface, the common
// feature members, and whether the material of the file is linked, read and
// set on the part's parent through the document engine.
#include "framework/blocks/CopiedPartMembers.h"
#include "framework/blocks/FeatureMembers.h"
#include "host/docengine.h"
#include "host/partmodelling.h"
#include "idl/patterns.h"
#include "idl/patterns_face.h"
#include "internal/patterns.h"

class CDCopiedPart : public AutomationObject<CDCopiedPart, ICopiedPartAuto, FeatureMembers, CopiedPartMembers> {
  using C = ICopiedPartInternal;

 public:
  using Internal = ICopiedPartInternal;  // asked for under the class's own vtable identifier
  static constexpr FeatureOptions kFeature{.reports = kQuietLookups};

  STDMETHODIMP CopiedPartEntryFive(LONG_PTR value) override { return Forward(&C::CopiedPartEntryFive, value); }
  STDMETHODIMP CopiedPartEntrySix(LONG_PTR value) override { return Forward(&C::CopiedPartEntrySix, value); }
  STDMETHODIMP CopiedPartEntrySeven(LONG_PTR value) override { return Forward(&C::CopiedPartEntrySeven, value); }
  STDMETHODIMP CopiedPartEntryEight(LONG_PTR value) override { return Forward(&C::CopiedPartEntryEight, value); }
  STDMETHODIMP get_CopiedPartEntryNine(IDispatch** ppObject) override {
    return GetDispatch(&C::GetCopiedPartObject, ppObject, ZQ_ON_SUCCESS(0));
  }
  STDMETHODIMP put_CopiedPartEntryTen(IDispatch* object) override {
    return Forward(&C::SetCopiedPartObject, Identity(object));
  }
  STDMETHODIMP CopiedPartEntryEleven(DOUBLE v1, DOUBLE v2, DOUBLE v3) override {
    return Forward(&C::CopiedPartEntryEleven, v1, v2, v3);
  }
  STDMETHODIMP CopiedPartEntryTwelve(LONG_PTR v1, LONG_PTR v2, LONG_PTR v3) override {
    return Forward(&C::CopiedPartEntryTwelve, v1, v2, v3);
  }
  STDMETHODIMP CopiedPartEntryThirteen(LONG_PTR value) override { return Forward(&C::CopiedPartEntryThirteen, value); }
  STDMETHODIMP CopiedPartEntryFourteen(LONG_PTR value) override { return Forward(&C::CopiedPartEntryFourteen, value); }
  // Whether the material of the part's file is linked: any nonzero answer is
  // true. The output is written on every path (false after any failure).
  STDMETHODIMP get_LinkMaterial(VARIANT_BOOL* pLink) override {
    if (!pLink) return E_INVALIDARG;
    int linked = 0;
    const HRESULT hr = ReadMaterialLink(&linked);
    *pLink = SUCCEEDED(hr) && linked != 0 ? VARIANT_TRUE : VARIANT_FALSE;
    return hr;
  }
  // Links (any true value) or unlinks (VARIANT_FALSE) the material of the
  // part's file.
  STDMETHODIMP put_LinkMaterial(VARIANT_BOOL link) override {
    const ReportSite site = ZQ_SITE(kUnstatedLine);
    ComPtr<IUnknown> owner;
    RETURN_IF_FAILED(PartOwner(&owner, site));
    return ReportIfFailed(JSetLinkMaterailOnFile(owner.Get(), link != VARIANT_FALSE ? 1 : 0), site);
  }

 private:
  // The part's parent object (the part-modelling services' lookup): a failure
  // or no parent (E_POINTER) reported at the site.
  HRESULT PartOwner(ComPtr<IUnknown>* owner, const ReportSite& site) const {
    IUnknown* outer = nullptr;
    RETURN_IF_FAILED(GetControllingUnknown(&outer));
    RETURN_IF_FAILED_AT(site, DropIfFailed(host::GetParentObject(outer, IID_IUnknown, owner->put_void()), *owner));
    if (!*owner) return ReportFailure(E_POINTER, site);
    return S_OK;
  }
  HRESULT ReadMaterialLink(int* linked) const {
    const ReportSite site = Site("get_LinkMaterial", kUnstatedLine);
    ComPtr<IUnknown> owner;
    RETURN_IF_FAILED(PartOwner(&owner, site));
    return ReportIfFailed(JIsFileMaterialLinked(owner.Get(), linked), site);
  }
};
ZQ_OBJECT_MAP_ENTRY(CDCopiedPart)
