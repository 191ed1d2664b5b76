/*
 * Completes a parent member once its internal lookup has answered: the object found, or a
 * substitute, goes to the client as IDispatch, in one mode only after passing a flag test.
 */
#include "CollectionMembers.h"

#include "host/partmodelling.h"
#include "internal/collections.h"

namespace {

// The parent test's constant.
constexpr LONG kParentTest = 0x20000;

}  // namespace

HRESULT TestParentLookup(IUnknown* object) {
  ComPtr<IParentLookup> lookup;
  RETURN_IF_FAILED(DropIfFailed(host::QueryContextInterface(object, IID_IParentLookup, lookup.put_void()), lookup));
  if (!lookup) return E_POINTER;
  BYTE flag = 0;
  RETURN_IF_FAILED(lookup->TestObject(kParentTest, &flag));
  return flag ? E_FAIL : S_OK;
}

HRESULT HandOutParent(HRESULT found, IUnknown* parent, IUnknown* outer, ParentLookup lookup, IDispatch** ppParent,
                      const ReportSite& site) {
  ComPtr<IUnknown> fallback;
  switch (lookup) {
    case ParentLookup::Plain:
      RETURN_IF_FAILED(found);
      return DispatchDirect(parent, ppParent, site);
    case ParentLookup::WithFallback: {
      const ReportSite quiet{site.file, site.member, 0};
      if (SUCCEEDED(found)) return DispatchDirect(parent, ppParent, quiet);
      // From here `found` is dropped: a failure of this second lookup is what the caller gets.
      RETURN_IF_FAILED(DropIfFailed(host::GetParentObject(outer, IID_IUnknown, fallback.put_void()), fallback));
      return DispatchDirect(fallback.Get(), ppParent, quiet);
    }
    case ParentLookup::ParentTest:
      RETURN_IF_FAILED(found);
      if (!parent) return ReportIfFailed(E_POINTER, site);
      // Tested before the query, so a rejected parent never reaches *ppParent and leaves no
      // reference to release.
      RETURN_IF_FAILED_AT(site, TestParentLookup(parent));
      {
        const HRESULT hr = parent->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(ppParent));
        RETURN_IF_FAILED_AT(site, hr);
        return *ppParent ? hr : ReportIfFailed(E_POINTER, site);
      }
  }
  // Reached only with a value outside the enumerators, as each case returns.
  return E_UNEXPECTED;
}
