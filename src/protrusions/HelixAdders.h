// The two adders of the helix collections (the protrusions' and the cutouts'
// are the same member for member): every object argument becomes its
// IUnknown, everything else reaches the host unchanged and in the caller's
// order, the profile array as the very array the caller passed (after the
// check of its count).
#pragma once

#include "framework/CollectionMembers.h"
#include "framework/AutomationUtilities.h"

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
    RETURN_IF_FAILED(IdentityOf(object, &first, Quiet("Add")));
    ComPtr<IUnknown> created;
    RETURN_IF_FAILED(helixes->Add(first.Get(), value1, count, *ppProfiles, value2, value3, value4, value5, value6, v1,
                                  v2, v3, v4, v5, v6, created.put()));
    return ReturnNewObject(created.Get(), ppFeature, Quiet("Add"));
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
    const ReportSite quiet = Quiet("AddWithTwoObjects");
    RETURN_IF_FAILED(IdentityOf(object, &first, quiet));
    RETURN_IF_FAILED(IdentityOf(second, &secondUnknown, quiet));
    RETURN_IF_FAILED(IdentityOf(third, &thirdUnknown, quiet));
    ComPtr<IUnknown> created;
    RETURN_IF_FAILED(helixes->AddWithTwoObjects(first.Get(), value1, count, *ppProfiles, value2, value3, value4, value5,
                                                value6, secondUnknown.Get(), thirdUnknown.Get(), v1, v2, v3, v4, v5, v6,
                                                created.put()));
    return ReturnNewObject(created.Get(), ppFeature, quiet);
  } ZQ_MEMBER_CATCH

 private:
  // Neither adder reports.
  static ReportSite Quiet(const char* member) { return Base::Site(member, 0); }
};
