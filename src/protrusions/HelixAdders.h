// The two adders of the helix collections (the protrusions' and the cutouts'
// are the same member for member): every object argument becomes its
// IUnknown, everything else reaches the host unchanged and in the caller's
// order, the profile array as the very array the caller passed (after the
// check of its count). Neither adder reports; the new feature comes back on
// success only.
#pragma once

#include "framework/blocks/ProfileMembers.h"

template <class Class, class Base>
class HelixAdders : public Base {
 public:
  STDMETHODIMP Add(IDispatch* object, LONG value1, LONG count, SAFEARRAY** ppProfiles, LONG value2, DOUBLE value3,
                   DOUBLE value4, DOUBLE value5, LONG value6, VARIANT v1, VARIANT v2, VARIANT v3, VARIANT v4,
                   VARIANT v5, VARIANT v6, IDispatch** ppFeature) {
    return this->GetDispatch(&Class::Internal::Add, ppFeature, ZQ_ON_SUCCESS(0), Identity(object), value1, count,
                             ClientProfiles(count, ppProfiles), value2, value3, value4, value5, value6, v1, v2, v3,
                             v4, v5, v6);
  }
  STDMETHODIMP AddWithTwoObjects(IDispatch* object, LONG value1, LONG count, SAFEARRAY** ppProfiles, LONG value2,
                                 DOUBLE value3, DOUBLE value4, DOUBLE value5, LONG value6, IDispatch* second,
                                 IDispatch* third, VARIANT v1, VARIANT v2, VARIANT v3, VARIANT v4, VARIANT v5,
                                 VARIANT v6, IDispatch** ppFeature) {
    return this->GetDispatch(&Class::Internal::AddWithTwoObjects, ppFeature, ZQ_ON_SUCCESS(0), Identity(object),
                             value1, count, ClientProfiles(count, ppProfiles), value2, value3, value4, value5, value6,
                             Identity(second), Identity(third), v1, v2, v3, v4, v5, v6);
  }
};
