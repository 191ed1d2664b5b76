// The members of a two-dimensional hole or mounting-boss item: two of its own
// interface (slots 3 and 4), sixteen of the host's 2-D hole object
// (IHoleInternal), three of its second interface (IHolesInternal) and the
// attribute-set pair, every one a plain forward with its arguments
// unchanged; nothing is reported. The class names its own interface as
// Internal (derived from IHole2dItemInternal). The 2-D mounting boss of the
// sketches and the 2-D hole of the treatments are built on it alone; their
// interfaces declare the members as the IDL group Hole2dItemMembers and the
// attribute pair.
#pragma once

#include "framework/blocks/ObjectMembers.h"
#include "internal/sketches.h"

template <class Class, class Base>
class Hole2dItemMembers : public Base {
 public:
  STDMETHODIMP PassValues3(LONG_PTR value1, LONG_PTR value2) {
    return this->template Forward<typename Class::Internal>(&IHole2dItemInternal::PassValues3, value1, value2);
  }
  STDMETHODIMP PassValues4(DOUBLE value1, DOUBLE value2) {
    return this->template Forward<typename Class::Internal>(&IHole2dItemInternal::PassValues4, value1, value2);
  }
  STDMETHODIMP get_HoleObject3(IDispatch** ppObject) {
    return this->GetDispatch(&IHoleInternal::GetObject3, ppObject, ZQ_ON_SUCCESS(0));
  }
  STDMETHODIMP HoleValue4(LONG_PTR value) { return this->Forward(&IHoleInternal::PassValue4, value); }
  STDMETHODIMP HoleValues5(VARIANT value1, LONG_PTR value2, LONG_PTR value3) {
    return this->Forward(&IHoleInternal::PassValues5, value1, value2, value3);
  }
  STDMETHODIMP get_HoleObject6(IDispatch** ppObject) {
    return this->GetDispatch(&IHoleInternal::GetObject6, ppObject, ZQ_DIRECT(0));
  }
  STDMETHODIMP HoleValue7(LONG_PTR value) { return this->Forward(&IHoleInternal::PassValue7, value); }
  STDMETHODIMP HoleValue10(LONG_PTR value) { return this->Forward(&IHoleInternal::PassValue10, value); }
  STDMETHODIMP HoleValues11(VARIANT value1, LONG_PTR value2) {
    return this->Forward(&IHoleInternal::PassValues11, value1, value2);
  }
  STDMETHODIMP get_HoleObject12(IDispatch** ppObject) {
    return this->GetDispatch(&IHoleInternal::GetObject12, ppObject, ZQ_DIRECT(0));
  }
  // Always 1.
  STDMETHODIMP HoleCall15() { return this->Forward(&IHoleInternal::PassValue15, 1); }
  STDMETHODIMP HoleValues16(DOUBLE value1, DOUBLE value2, DOUBLE value3, DOUBLE value4) {
    return this->Forward(&IHoleInternal::PassValues16, value1, value2, value3, value4);
  }
  STDMETHODIMP HoleValue17(DOUBLE value) { return this->Forward(&IHoleInternal::PassValue17, value); }
  STDMETHODIMP HoleValues18(DOUBLE value1, DOUBLE value2, DOUBLE value3) {
    return this->Forward(&IHoleInternal::PassValues18, value1, value2, value3);
  }
  STDMETHODIMP HoleValues20(LONG_PTR value1, LONG_PTR value2, LONG_PTR value3, LONG_PTR value4) {
    return this->Forward(&IHoleInternal::PassValues20, value1, value2, value3, value4);
  }
  STDMETHODIMP HoleObject21(VARIANT value1, VARIANT value2, IDispatch** ppObject) {
    return this->GetDispatch(&IHoleInternal::GetObject21, ppObject, ZQ_DIRECT(0), value1, value2);
  }
  STDMETHODIMP HoleObject22(DOUBLE value1, DOUBLE value2, DOUBLE value3, DOUBLE value4, VARIANT value5,
                            IDispatch** ppObject) {
    return this->GetDispatch(&IHoleInternal::GetObject22, ppObject, ZQ_DIRECT(0), value1, value2, value3, value4,
                             value5);
  }
  STDMETHODIMP HoleCall27() { return this->Forward(&IHoleInternal::Call27); }
  STDMETHODIMP HolesValue3(LONG_PTR value) { return this->Forward(&IHolesInternal::PassValue3, value); }
  STDMETHODIMP HolesValues4(LONG_PTR value1, LONG_PTR value2, LONG_PTR value3, LONG_PTR value4, LONG_PTR value5,
                            LONG_PTR value6) {
    return this->Forward(&IHolesInternal::PassValues4, value1, value2, value3, value4, value5, value6);
  }
  STDMETHODIMP HolesValues5(LONG_PTR value1, DOUBLE value2, DOUBLE value3, DOUBLE value4) {
    return this->Forward(&IHolesInternal::PassValues5, value1, value2, value3, value4);
  }
  STDMETHODIMP get_AttributeSets(IDispatch** ppSets) { return AttributeSetsOf(this->Self(), ppSets); }
  STDMETHODIMP IsAttributeSetPresent(BSTR name, VARIANT_BOOL* pPresent) {
    return IsAttributeSetPresentOn(this->Self(), name, pPresent);
  }
};
