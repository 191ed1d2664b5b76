// A model's threads: the common collection members (the application, the
// parent and the item report a failed IDispatch query) and Add, which makes
// a thread on an object from a count, an array of objects, an array of
// 32-bit values, an optional second array of objects and one further value:
// the object arrays reach the host as arrays of reference proxies.
#include "framework/AutomationUtilities.h"
#include "framework/CollectionMembers.h"
#include "framework/ReferenceProxies.h"
#include "idl/treatments.h"
#include "idl/treatments_face.h"
#include "internal/treatments.h"

namespace {

// Whether a client's VARIANT holds an array (by value or by reference; the
// reference bit is not looked at) of one of the element types.
bool IsThreadArray(const VARIANT& value, VARTYPE first, VARTYPE second) {
  if (!(value.vt & VT_ARRAY)) return false;
  const VARTYPE element = value.vt & VT_TYPEMASK;
  return element == first || element == second;
}

// The client's array a VARIANT of an array holds or references (null when
// a reference points nowhere).
SAFEARRAY* ThreadArrayOf(const VARIANT& value) {
  if (!(value.vt & VT_BYREF)) return value.parray;
  return value.pparray ? *value.pparray : nullptr;
}

}  // namespace

class CDThreads : public AutomationObject<CDThreads, IThreadsAuto, CollectionMembers> {
 public:
  static constexpr CollectionOptions kCollection = kUnstatedCollection;

  // Refused (E_INVALIDARG, unreported) before anything is converted: a null
  // object or output, objects that are no array of VT_UNKNOWN or VT_DISPATCH,
  // values that are no array of VT_I4, and a count that one of the arrays
  // (the further objects too, where given as such an array) does not hold.
  // The conversions into proxy arrays and the object's identity report their
  // failures; the host's is returned unreported.
  STDMETHODIMP Add(IDispatch* object, LONG count, VARIANT objects, VARIANT values, VARIANT moreObjects,
                   VARIANT extra, IDispatch** ppThread) override {
    const ReportSite site = ZQ_SITE(kUnstatedLine);
    if (!object || !ppThread) return E_INVALIDARG;
    if (!IsThreadArray(objects, VT_UNKNOWN, VT_DISPATCH) || !IsThreadArray(values, VT_I4, VT_I4)) return E_INVALIDARG;
    const bool more = !IsVariantMissing(moreObjects);
    RETURN_IF_FAILED(CheckClientArray(count, ThreadArrayOf(objects), ClientElements::Objects));
    RETURN_IF_FAILED(CheckClientArray(count, ThreadArrayOf(values), ClientElements::Longs));
    if (more && IsThreadArray(moreObjects, VT_UNKNOWN, VT_DISPATCH))
      RETURN_IF_FAILED(CheckClientArray(count, ThreadArrayOf(moreObjects), ClientElements::Objects));

    Variant proxies;
    RETURN_IF_FAILED_AT(site, GetProxyVariantFromDispVariant(count, &objects, &proxies));
    Variant moreProxies;
    if (more) RETURN_IF_FAILED_AT(site, GetProxyVariantFromDispVariant(count, &moreObjects, &moreProxies));
    ComPtr<IThreadsInternal> threads;
    RETURN_IF_FAILED(QueryInternal(&threads));
    ComPtr<IUnknown> identity;
    RETURN_IF_FAILED(IdentityOf(object, &identity, site));
    ComPtr<IUnknown> created;
    RETURN_IF_FAILED(
        DropIfFailed(threads->Add(identity.Get(), count, proxies, values, moreProxies, extra, created.put()), created));
    return ReturnNewObject(created.Get(), ppThread, site);
  }
};
ZQ_OBJECT_MAP_ENTRY(CDThreads)
