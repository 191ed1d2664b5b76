#include "AttributeSets.h"

#include "Frame.h"
#include "host/docengine.h"

namespace {
constexpr SourceFile kAttrmac{".\\src\\attrmac", nullptr};
}  // namespace

HRESULT TmplDynIsAttributeSetPresent(IUnknown* pObject, LPCOLESTR setName, VARIANT_BOOL* pPresent) {
  if (!pObject || !setName || !pPresent)
    return ReportFailure(E_INVALIDARG, Worker{&kAttrmac, "TmplDynIsAttributeSetPresent"}.At(61));
  *pPresent = VARIANT_FALSE;
  ComPtr<IUnknown> set;
  const HRESULT hr =
      DropIfFailed(host::CallOrdinal<host::Module::DocumentEngine, 442>(pObject, setName, set.put(), LONG{1}), set);
  // The engine's not-found answer, or a success without a set, means the set
  // is absent. Other failures are returned; what a failure left in the
  // output is not the caller's.
  if (hr == host::DOCENGINE_E_NOTFOUND || (SUCCEEDED(hr) && !set)) return S_OK;
  if (SUCCEEDED(hr)) *pPresent = VARIANT_TRUE;
  return hr;
}

HRESULT TmplDynGetAttributeSets(IUnknown* pObject, IDispatch** ppSets) {
  if (!pObject || !ppSets) return E_INVALIDARG;
  *ppSets = nullptr;
  return DropIfFailed(host::GetAttributeSets(pObject, ppSets, 1), *ppSets);
}
