// What the normal-to-face twins share (the protrusion's and the cutout's are
// the same member for member, at both levels): the items' six values and
// their form of the common feature members, and the collections' adder.
//
// The adder takes a count, one object or an array of objects in a VARIANT,
// and three values, which the host receives in reverse order after the
// objects' references. Its host's failure and a new feature without an
// automation face are E_FAIL (the host's code is not passed on); nothing is
// reported.
#pragma once

#include "framework/blocks/FeatureMembers.h"

// The items: parent with fallback, name through the part-modelling services;
// only the application, Reorder, GetStyle and the suppress variable report.
inline constexpr const FeatureOptions& kNormalToFaceFeature = kNewerReorderReportingFeature;

// The items' own six values, each passed through to its slot of the class's
// own interface (6-11; the second a double, the others pointer-sized).
template <class Class, class Base>
class NormalToFaceMembers : public Base {
 public:
  STDMETHODIMP NormalToFaceEntrySix(LONG_PTR value) { return this->Forward(&Class::Internal::ApplyValueSix, value); }
  STDMETHODIMP NormalToFaceEntrySeven(DOUBLE value) { return this->Forward(&Class::Internal::ApplyValueSeven, value); }
  STDMETHODIMP NormalToFaceEntryEight(LONG_PTR value) {
    return this->Forward(&Class::Internal::ApplyValueEight, value);
  }
  STDMETHODIMP NormalToFaceEntryNine(LONG_PTR value) { return this->Forward(&Class::Internal::ApplyValueNine, value); }
  STDMETHODIMP NormalToFaceEntryTen(LONG_PTR value) { return this->Forward(&Class::Internal::ApplyValueTen, value); }
  STDMETHODIMP NormalToFaceEntryEleven(LONG_PTR value) {
    return this->Forward(&Class::Internal::ApplyValueEleven, value);
  }
};

// The objects of the adder as the host's references, one per object: the
// references the framework-automation module gives for the automation
// objects, owned here.
class NormalToFaceReferences {
 public:
  // The client's count and VARIANT, before any host call: an array
  // (VT_ARRAY, whatever its element type, through VT_BYREF) whose elements
  // are objects and that holds count of them, or one VT_DISPATCH object
  // (through VT_BYREF) with a count of 0 or 1. A null array or object, or a
  // count the array (or the one object) does not hold, is E_INVALIDARG; any
  // other VARIANT (a VT_UNKNOWN object among them) E_FAIL.
  HRESULT Check(LONG count, const VARIANT& objects);
  // The references, in order: the array unpacked by the part-modelling
  // services (a null element is E_INVALIDARG before any is converted), each
  // object turned into its host reference; the first failure ends it (the
  // references made so far go with the owner).
  HRESULT Resolve();
  LONG Count() const { return count_; }
  IUnknown** Data() { return references_.data(); }

 private:
  LONG count_ = 0;
  SAFEARRAY* array_ = nullptr;
  IDispatch* single_ = nullptr;
  OwnedList references_;
};

template <class Class, class Base>
class NormalToFaceAdder : public Base {
 public:
  STDMETHODIMP Add(LONG count, VARIANT objects, LONG_PTR value1, DOUBLE value2, LONG_PTR value3,
                   IDispatch** ppFeature) {
    if (!ppFeature) return E_INVALIDARG;
    NormalToFaceReferences references;
    RETURN_IF_FAILED(references.Check(count, objects));
    ComPtr<typename Class::Internal> features;
    RETURN_IF_FAILED(this->QueryInternal(&features));
    RETURN_IF_FAILED(references.Resolve());
    ComPtr<IUnknown> created;
    if (FAILED(DropIfFailed(features->Add(references.Count(), references.Data(), value3, value2, value1, created.put()),
                            created)))
      return E_FAIL;
    return ReturnNewObject(created.Get(), ppFeature, ZQ_SITE(0), NewObjectFailure::AllFail);
  }
};
