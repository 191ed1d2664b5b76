// What the lofted protrusions and cutouts share (the twins are the same
// member for member, but for the cutout's profile setter): the items' report
// lines, the profile argument the cutout hands on, and the collections'
// adders.
#pragma once

#include "framework/Adapters.h"
#include "framework/CollectionMembers.h"
#include "framework/blocks/FeatureMembers.h"
#include "framework/blocks/LoftedObjects.h"

// An object argument handed to the host as its IDispatch (an adapter of the
// one-line forms): a null object is E_INVALIDARG before any host call, a
// failed query is returned unreported, an answer without an interface is
// E_POINTER.
class DispatchArgument : public adapt::ObjectAdapter<IDispatch> {
 public:
  explicit DispatchArgument(IDispatch* object) : ObjectAdapter(object) {}
  HRESULT Resolve();
};

namespace lofted_adders {

// The sections and second objects of AddSimple as the host receives them.
// The second count and objects count only when both are given (neither
// VT_EMPTY nor VT_ERROR): the count is then converted to a long (its failure
// reported at the site). Sections of exactly VT_DISPATCH go as VT_UNKNOWN
// holding their IUnknown, and the second objects then as VT_UNKNOWN when they
// are exactly VT_DISPATCH, as given when given otherwise, and VT_EMPTY when
// not given; any other sections, and then the second objects, go as the
// caller gave them. Arrays passed on must hold their count, objects may not
// be null (E_INVALIDARG).
class SimpleObjects {
 public:
  SimpleObjects();
  SimpleObjects(const SimpleObjects&) = delete;
  SimpleObjects& operator=(const SimpleObjects&) = delete;
  // The sections have passed CheckLoftedObjects.
  HRESULT Take(const VARIANT& sections, const VARIANT& secondCount, const VARIANT& secondObjects,
               const ReportSite& site);
  VARIANT Sections() const { return sections_; }
  LONG SecondCount() const { return secondCount_; }
  VARIANT SecondObjects() const { return secondObjects_; }

 private:
  VARIANT sections_;       // what the host receives: the caller's VARIANT or one made here (a bit copy)
  VARIANT secondObjects_;  // the same for the second objects
  Variant made_[2];        // the VARIANTs made here
  LONG secondCount_ = 0;
};

// The sections, the object value and the second objects of Add as the host
// receives them. The sections and the second objects: an array (its count
// checked) as a new zero-based VT_UNKNOWN array, one object as VT_UNKNOWN
// holding its IUnknown (a null one E_INVALIDARG), anything else copied. The
// object value: an object that is not null as VT_UNKNOWN, anything else
// copied. The second count and objects count only when both are given: the
// count converted to a long (reported at the site); otherwise 0 and VT_EMPTY.
// Check takes both counts and checks them against their arrays before any
// host call; Take then makes the host's forms.
class GeneralObjects {
 public:
  HRESULT Check(LONG sectionCount, const VARIANT& sections, const VARIANT& secondCount, const VARIANT& secondObjects,
                const ReportSite& site);
  HRESULT Take(LONG sectionCount, const VARIANT& sections, const VARIANT& objectValue, const VARIANT& secondObjects);
  VARIANT Sections() const { return sections_; }
  VARIANT ObjectValue() const { return objectValue_; }
  LONG SecondCount() const { return secondCount_; }
  VARIANT SecondObjects() const { return secondObjects_; }

 private:
  Variant sections_, objectValue_, secondObjects_;
  bool secondGiven_ = false;
  LONG secondCount_ = 0;
};

}  // namespace lofted_adders

// The lofted collections' AddSimple (internal slot 10) and Add (slot 11):
// the objects converted as above, everything else handed on unchanged in the
// caller's order; the new feature reaches the caller as its IDispatch with
// one reference (a failed query returned unreported), a host success without
// one is E_FAIL. Only the conversion of the second count reports. A null
// result, a null section object or a count its array does not hold is
// E_INVALIDARG before any host call.
template <class Class, class Base>
class LoftedAdders : public Base {
 public:
  STDMETHODIMP AddSimple(LONG sectionCount, VARIANT sections, VARIANT valueA, VARIANT valueB, LONG value1,
                         LONG value2, LONG value3, VARIANT secondCount, VARIANT secondObjects, IDispatch** ppFeature) {
    if (!ppFeature) return E_INVALIDARG;
    RETURN_IF_FAILED(CheckLoftedObjects(sectionCount, sections));
    ComPtr<typename Class::Internal> collection;
    RETURN_IF_FAILED(this->QueryInternal(&collection));
    lofted_adders::SimpleObjects objects;
    RETURN_IF_FAILED(objects.Take(sections, secondCount, secondObjects, ZQ_SITE(kUnstatedLine)));
    ComPtr<IUnknown> created;
    RETURN_IF_FAILED(
        DropIfFailed(collection->AddSimple(sectionCount, objects.Sections(), valueA, valueB, value1, value2, value3,
                                           objects.SecondCount(), objects.SecondObjects(), created.put()),
                     created));
    return ReturnNewObject(created.Get(), ppFeature, ZQ_SITE(0), NewObjectFailure::MissingIsFail);
  }

  STDMETHODIMP Add(LONG sectionCount, VARIANT sections, VARIANT valueA, VARIANT valueB, VARIANT objectValue,
                   LONG value1, LONG value2, DOUBLE value3, IDispatch* firstObject, LONG value4, DOUBLE value5,
                   IDispatch* secondObject, LONG value6, DOUBLE value7, LONG value8, DOUBLE value9,
                   VARIANT secondCount, VARIANT secondObjects, IDispatch** ppFeature) {
    if (!ppFeature) return E_INVALIDARG;
    lofted_adders::GeneralObjects objects;
    RETURN_IF_FAILED(objects.Check(sectionCount, sections, secondCount, secondObjects, ZQ_SITE(kUnstatedLine)));
    ComPtr<typename Class::Internal> collection;
    RETURN_IF_FAILED(this->QueryInternal(&collection));
    OptionalIdentity first(firstObject), second(secondObject);
    RETURN_IF_FAILED(adapt::ResolveAll(first, second));
    RETURN_IF_FAILED(objects.Take(sectionCount, sections, objectValue, secondObjects));
    ComPtr<IUnknown> created;
    RETURN_IF_FAILED(
        DropIfFailed(collection->Add(sectionCount, objects.Sections(), valueA, valueB, objects.ObjectValue(), value1,
                                     value2, value3, first.Pass(), value4, value5, second.Pass(), value6, value7,
                                     value8, value9, objects.SecondCount(), objects.SecondObjects(), created.put()),
                     created));
    return ReturnNewObject(created.Get(), ppFeature, ZQ_SITE(0), NewObjectFailure::MissingIsFail);
  }
};
