// The two adders of the helix collections (the protrusions' and the cutouts'
// are the same member for member): every object argument becomes its
// IUnknown, everything else reaches the host unchanged and in the caller's
// order, the profile array as the very array the caller passed (after the
// check of its count).
#pragma once

#include "framework/collection.h"
#include "framework/pautoutl.h"

namespace helix_adders {
// The object's IUnknown; a null object is E_INVALIDARG, an answer without
// one E_POINTER.
HRESULT UnknownOf(IDispatch* object, ComPtr<IUnknown>* unknown);
}  // namespace helix_adders

template <class Class, class Base>
class HelixAdders : public Base {
 public:
  STDMETHODIMP Add(IDispatch* object, LONG value1, LONG count, SAFEARRAY** ppProfiles, LONG value2, DOUBLE value3,
                   DOUBLE value4, DOUBLE value5, LONG value6, VARIANT v1, VARIANT v2, VARIANT v3, VARIANT v4,
                   VARIANT v5, VARIANT v6, IDispatch** ppFeature) try {
    ZQ_METHOD_FRAME();
    if (!ppProfiles || !ppFeature) return E_INVALIDARG;
    RETURN_IF_FAILED(CheckClientArray(count, *ppProfiles, ClientElements::Objects));
    ComPtr<typename Class::Internal> helixes;
    RETURN_IF_FAILED(this->QueryInternal(&helixes));
    ComPtr<IUnknown> first;
    RETURN_IF_FAILED(helix_adders::UnknownOf(object, &first));
    ComPtr<IUnknown> created;
    RETURN_IF_FAILED(helixes->Add(first.Get(), value1, count, *ppProfiles, value2, value3, value4, value5, value6, v1,
                                  v2, v3, v4, v5, v6, created.put()));
    return ReturnNewObject(created.Get(), ppFeature, this->Site("Add", 0));
  } ZQ_MEMBER_CATCH

  STDMETHODIMP AddWithTwoObjects(IDispatch* object, LONG value1, LONG count, SAFEARRAY** ppProfiles, LONG value2,
                                 DOUBLE value3, DOUBLE value4, DOUBLE value5, LONG value6, IDispatch* second,
                                 IDispatch* third, VARIANT v1, VARIANT v2, VARIANT v3, VARIANT v4, VARIANT v5,
                                 VARIANT v6, IDispatch** ppFeature) try {
    ZQ_METHOD_FRAME();
    if (!ppProfiles || !ppFeature) return E_INVALIDARG;
    RETURN_IF_FAILED(CheckClientArray(count, *ppProfiles, ClientElements::Objects));
    ComPtr<typename Class::Internal> helixes;
    RETURN_IF_FAILED(this->QueryInternal(&helixes));
    ComPtr<IUnknown> first, secondUnknown, thirdUnknown;
    RETURN_IF_FAILED(helix_adders::UnknownOf(object, &first));
    RETURN_IF_FAILED(helix_adders::UnknownOf(second, &secondUnknown));
    RETURN_IF_FAILED(helix_adders::UnknownOf(third, &thirdUnknown));
    ComPtr<IUnknown> created;
    RETURN_IF_FAILED(helixes->AddWithTwoObjects(first.Get(), value1, count, *ppProfiles, value2, value3, value4,
                                                value5, value6, secondUnknown.Get(), thirdUnknown.Get(), v1, v2, v3,
                                                v4, v5, v6, created.put()));
    return ReturnNewObject(created.Get(), ppFeature, this->Site("AddWithTwoObjects", 0));
  } ZQ_MEMBER_CATCH
};
