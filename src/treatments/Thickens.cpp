// A model's thickens: the common collection members and Add, which thickens
// the given objects through one reference proxy over them all.
#include "framework/CollectionMembers.h"
#include "framework/ReferenceProxies.h"
#include "idl/treatments.h"
#include "idl/treatments_face.h"
#include "internal/treatments.h"

class CDThickens : public AutomationObject<CDThickens, IThickensAuto, CollectionMembers> {
 public:
  static constexpr CollectionOptions kCollection{.applicationLine = kUnstatedLine};

  // The selector is 1, 2 or 3. Every failure up to the host's Add is
  // reported; the new thicken's IDispatch query is not.
  STDMETHODIMP Add(LONG selector, DOUBLE value, LONG count, SAFEARRAY** ppObjects, IDispatch** ppThicken) override {
    const ReportSite site = ZQ_SITE(kUnstatedLine);
    if (selector < 1 || selector > 3 || !ppObjects || !ppThicken) return ReportFailure(E_INVALIDARG, site);
    ComPtr<IThickensInternal> thickens;
    RETURN_IF_FAILED_AT(site, QueryInternal(&thickens));
    ComPtr<IUnknown> proxy;
    const HRESULT made = CreateMultiProxyFromVariant(count, *ppObjects, proxy.put());
    RETURN_IF_FAILED_AT(site, Delivered(made, proxy.Get()));
    ComPtr<IUnknown> created;
    RETURN_IF_FAILED_AT(site, DropIfFailed(thickens->Add(selector, value, proxy.Get(), 0, 0, created.put()), created));
    return ReturnNewObject(created.Get(), ppThicken, ZQ_SITE(0));
  }
};
ZQ_OBJECT_MAP_ENTRY(CDThickens)
