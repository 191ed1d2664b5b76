// What the swept protrusions and cutouts share (the twins are the same member
// for member): the item's numbered attributes, and the collections' Add.
#pragma once

#include "framework/Adapters.h"
#include "framework/CollectionMembers.h"
#include "framework/blocks/SweptSettings.h"

// The swept item's settings (the lock axis and three integers, numbered
// attributes of the host feature), the lock axis at slot 34 of the item
// interfaces.
inline constexpr auto kSweptAttributes = SweptSettingAttributes(34);

// The swept collections' Add: internal slot 12 with the client's fifteen
// values in order, the VARIANTs as bit copies, the objects at positions 12
// and 15 as their IUnknown (Nothing as null; a failed query reported). The
// new feature reaches the caller as its IDispatch with one reference (a
// failed query reported); a host success without one is E_FAIL.
template <class Class, class Base>
class SweptAdders : public Base {
 public:
  STDMETHODIMP Add(LONG_PTR value1, VARIANT v2, VARIANT v3, LONG_PTR value4, VARIANT v5, VARIANT v6, VARIANT v7,
                   VARIANT v8, LONG_PTR value9, LONG_PTR value10, DOUBLE value11, IDispatch* object12,
                   LONG_PTR value13, DOUBLE value14, IDispatch* object15, IDispatch** ppFeature) {
    if (!ppFeature) return E_INVALIDARG;
    ComPtr<typename Class::Internal> collection;
    RETURN_IF_FAILED(this->QueryInternal(&collection));
    OptionalIdentity identity12(object12, ZQ_SITE(kUnstatedLine)), identity15(object15, ZQ_SITE(kUnstatedLine));
    RETURN_IF_FAILED(adapt::ResolveAll(identity12, identity15));
    ComPtr<IUnknown> created;
    RETURN_IF_FAILED(
        DropIfFailed(collection->Add(value1, v2, v3, value4, v5, v6, v7, v8, value9, value10, value11,
                                     identity12.Pass(), value13, value14, identity15.Pass(), created.put()),
                     created));
    return ReturnNewObject(created.Get(), ppFeature, ZQ_SITE(kUnstatedLine), NewObjectFailure::MissingIsFail);
  }
};
