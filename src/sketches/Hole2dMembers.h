// The members of the 2-D holes and mounting-boss collections; their items'
// members are the block framework/blocks/Hole2dItem.h.
#pragma once

#include "framework/CollectionMembers.h"
#include "internal/sketches.h"

// The members of the 2-D holes and mounting-boss collections beyond the item
// and the application (CollectionMembers): two values, an object and a new
// item at two values, on the collection's own interface (Class::Internal,
// derived from IHole2dCollectionInternal); nothing is reported.
template <class Class, class Base>
class Hole2dCollectionMembers : public Base {
  using I = IHole2dCollectionInternal;

 public:
  STDMETHODIMP PassValue4(LONG_PTR value) {
    return this->template Forward<typename Class::Internal>(&I::PassValue4, value);
  }
  STDMETHODIMP PassValue6(LONG_PTR value) {
    return this->template Forward<typename Class::Internal>(&I::PassValue6, value);
  }
  STDMETHODIMP get_Object7(IDispatch** ppObject) {
    return this->template GetDispatch<typename Class::Internal>(&I::GetObject7, ppObject, ZQ_DIRECT(0));
  }
  STDMETHODIMP Add(DOUBLE x, DOUBLE y, IDispatch** ppItem) {
    return this->template GetDispatch<typename Class::Internal>(&I::Add, ppItem, ZQ_ON_SUCCESS(0), x, y);
  }
};
