// The automation face of a stand-alone list whose interface opens with the
// slots of IAttachedPropertiesImp (application, count, enumerator, item by a
// 0-based index, the wrapped host object): CDAttachedProperties and
// CDPropertyDefinitions. The class names its interface (Internal) and the
// report lines of a failed application query (kApplicationLine) and of a
// null Item output (kItemLine). Also the index adapter of the lists' faces.
#pragma once

#include "framework/Aggregate.h"
#include "framework/ObjectConversion.h"
#include "host/aututil.h"

// A client's index of a stand-alone list (1 for the first element) as the
// list's 0-based index: converted by the VARIANT-to-long conversion (its
// failure returned), an index below 1 E_INVALIDARG. Above the count it is the
// list's to refuse.
class ListIndex : public adapt::Adapter {
 public:
  explicit ListIndex(VARIANT index) : index_(index) {}
  HRESULT Check() const { return S_OK; }
  HRESULT Resolve() {
    RETURN_IF_FAILED(host::GetLongFromVariant(index_, &position_));
    return position_ < 1 ? E_INVALIDARG : S_OK;
  }
  LONG Pass() const { return position_ - 1; }

 private:
  VARIANT index_;  // the client's, for the call
  LONG position_ = 0;
};

template <class Class, class Base>
class StandAloneListFace : public Base {
 public:
  STDMETHODIMP get_Application(IDispatch** ppApplication) {
    return this->GetDispatch(&Class::Internal::GetApplication, ppApplication,
                             ObjectConversion{false, this->Site("get_Application", Class::kApplicationLine)});
  }
  // The host object the list belongs to.
  STDMETHODIMP get_Parent(IDispatch** ppParent) {
    return this->GetDispatch(&Class::Internal::GetInternalObject, ppParent, ObjectConversion{true, this->Site("get_Parent", 0)});
  }
  STDMETHODIMP get_Count(LONG* pCount) { return this->Forward(&Class::Internal::get_Count, pCount); }
  // The output goes to the list as the client gave it (a null one is the
  // list's to refuse); what a failed call left in it is dropped unreleased.
  STDMETHODIMP get__NewEnum(IUnknown** ppEnumerator) {
    const HRESULT hr = this->Forward(&Class::Internal::_NewEnum, ppEnumerator);
    if (FAILED(hr) && ppEnumerator) *ppEnumerator = nullptr;
    return hr;
  }

  // Item(1) is element 0; an index outside 1 .. Count is E_INVALIDARG.
  STDMETHODIMP Item(VARIANT index, IDispatch** ppItem) {
    if (!ppItem) return ReportFailure(E_INVALIDARG, this->Site("Item", Class::kItemLine));
    return this->GetDispatch(&Class::Internal::Item, ppItem, ObjectConversion{false, this->Site("Item", 0)}.Cleared(),
                             ListIndex(index));
  }
};
