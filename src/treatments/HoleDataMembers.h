// The hole data of a hole or a thread (its own interface's GetHoleData and
// SetHoleData, Class::Internal): the host's set straight into the output,
// its failed IDispatch query reported; a new set's identity to the host, its
// failed IUnknown query reported. The set is the host's hole-data object,
// whose face is the hole-data class.
#pragma once

#include "framework/Aggregate.h"

template <class Class, class Base>
class HoleDataMembers : public Base {
 public:
  STDMETHODIMP get_HoleData(IDispatch** ppHoleData) {
    using I = typename Class::Internal;
    return this->template GetDispatch<I>(&I::GetHoleData, ppHoleData, ZQ_DIRECT(kUnstatedLine));
  }
  STDMETHODIMP put_HoleData(IDispatch* holeData) {
    using I = typename Class::Internal;
    return this->template Forward<I>(&I::SetHoleData, Identity(holeData, ZQ_SITE(kUnstatedLine)));
  }
};
