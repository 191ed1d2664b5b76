// The automation face of a stand-alone list whose interface opens with the
// slots of IAttachedPropertiesImp (application, count, enumerator, item by a
// 0-based index, the wrapped host object): CDAttachedProperties and
// CDPropertyDefinitions. The class names its interface (Internal) and the
// report lines of a failed application query (kApplicationLine) and of a
// null Item output (kItemLine).
#pragma once

#include "framework/Aggregate.h"
#include "framework/ObjectConversion.h"
#include "host/aututil.h"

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
  STDMETHODIMP get__NewEnum(IUnknown** ppEnumerator) { return this->Forward(&Class::Internal::_NewEnum, ppEnumerator); }

  // Item(1) is element 0; an index outside 1 .. Count is E_INVALIDARG.
  STDMETHODIMP Item(VARIANT index, IDispatch** ppItem) try {
    ZQ_METHOD_FRAME();
    if (!ppItem) return ReportFailure(E_INVALIDARG, this->Site("Item", Class::kItemLine));
    *ppItem = nullptr;
    ComPtr<typename Class::Internal> list;
    RETURN_IF_FAILED(this->QueryInternal(&list));
    LONG position = 0;
    RETURN_IF_FAILED(host::GetLongFromVariant(index, &position));
    if (position < 1) return E_INVALIDARG;
    ComPtr<IUnknown> element;
    RETURN_IF_FAILED(list->Item(position - 1, element.put()));
    return DispatchOnSuccess(element.Get(), ppItem, this->Site("Item", 0));
  } ZQ_MEMBER_CATCH
};
