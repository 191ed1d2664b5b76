// A chamfer: values handed to the host's chamfer, its reference object (read
// back as the automation object it references, replaced inside the
// reference-setting sequence), then the common feature members.
#include "framework/ReferenceProxies.h"
#include "framework/blocks/FeatureMembers.h"
#include "framework/blocks/ReferenceBracket.h"
#include "host/fwautomation.h"
#include "idl/treatments.h"
#include "idl/treatments_face.h"
#include "internal/treatments.h"

class CDChamfer : public AutomationObject<CDChamfer, IChamferAuto, FeatureMembers> {
 public:

  STDMETHODIMP ChamferEntrySix(LONG_PTR value) { return Forward(&IChamferInternal::ApplyChamferValueSix, value); }
  STDMETHODIMP ChamferEntryNine(double value) { return Forward(&IChamferInternal::ApplyChamferValueNine, value); }
  STDMETHODIMP ChamferEntryTen(LONG_PTR value) { return Forward(&IChamferInternal::ApplyChamferValueTen, value); }
  STDMETHODIMP ChamferEntryEleven(double value) {
    return Forward(&IChamferInternal::ApplyChamferValueEleven, value);
  }
  STDMETHODIMP ChamferEntryTwelve(LONG_PTR value) {
    return Forward(&IChamferInternal::ApplyChamferValueTwelve, value);
  }
  STDMETHODIMP ChamferEntryThirteen(LONG_PTR value) {
    return Forward(&IChamferInternal::ApplyChamferValueThirteen, value);
  }

  // The automation object of what the reference proxy references; the output
  // is nulled first (a proxy over entities of another class gives none).
  STDMETHODIMP get_Reference(IDispatch** ppReference) {
    if (!ppReference) return E_INVALIDARG;
    *ppReference = nullptr;
    ComPtr<IChamferInternal> chamfer;
    RETURN_IF_FAILED(QueryInternal(&chamfer));
    ComPtr<IUnknown> proxy;
    RETURN_IF_FAILED(DropIfFailed(chamfer->GetReference(proxy.put()), proxy));
    return GetDispatchFromProxy(proxy.Get(), ppReference);
  }

  // The host object behind the new reference, reset; when it cannot be reset
  // (or there is none) the argument's own IUnknown instead. The change runs
  // inside the reference-setting sequence, and the reference is transmigrated
  // after it whatever it answered: a failed transmigration replaces a
  // success, never a failure.
  STDMETHODIMP put_Reference(IDispatch* reference) {
    if (!reference) return E_INVALIDARG;
    IUnknown* outer = nullptr;
    RETURN_IF_FAILED(GetControllingUnknown(&outer));
    ComPtr<IChamferInternal> chamfer;
    RETURN_IF_FAILED(QueryInternal(&chamfer));
    ComPtr<IUnknown> replacement;
    RETURN_IF_FAILED(DropIfFailed(host::GetInternalObjectFromDispatch(reference, replacement.put()), replacement));
    HRESULT reset = E_POINTER;
    if (replacement) {
      IUnknown* proxy = replacement.Get();
      reset = TXResetOrTransmigrateProxy(1, &proxy, 1);
    }
    if (FAILED(reset)) {
      replacement = nullptr;  // the host object that could not be reset is let go here
      RETURN_IF_FAILED(IdentityOf(reference, &replacement, ReportSite{}));
    }
    ReferenceReplacementBracket bracket(outer);
    const HRESULT changed = chamfer->SetReference(replacement.Get());
    IUnknown* proxy = replacement.Get();
    const HRESULT moved = TXResetOrTransmigrateProxy(1, &proxy, 0);
    return FAILED(changed) ? changed : (FAILED(moved) ? moved : changed);
  }
};
ZQ_OBJECT_MAP_ENTRY(CDChamfer)
