// A weldment's stitch welds: the collection members and one adder from three
// parallel lists of objects (a reference proxy as the host object behind it,
// any other object as its IUnknown; lists 2 and 3 may leave places empty),
// a list of values, two longs, four doubles and a text. The adder reports
// every failure, a failed allocation of a list too; resolving the lists
// reports under its own name first.
#include <new>

#include "base/text.h"
#include "host/aututil.h"
#include "host/fwautomation.h"
#include "idl/weldment.h"
#include "idl/weldment_face.h"
#include "internal/proxies.h"
#include "internal/weldment.h"
#include "weldment/WeldmentShared.h"

namespace {

constexpr SourceFile kStitchListsSource{".\\src\\WeldBeadSkips", nullptr};
constexpr Worker kProxyParents{&kStitchListsSource, "GetProxyParentsForStitchWeldFeature"};
// A value the client's list leaves unwritten.
constexpr LONG kStitchValuePreset = 44;

// Whether the first count elements of a client's (checked) object array all
// hold an object, read from the array itself.
bool HoldsObjectsOnly(LONG count, SAFEARRAY* array) {
  VARTYPE type = VT_EMPTY;
  void* data = nullptr;
  if (FAILED(SafeArrayGetVartype(array, &type)) || FAILED(SafeArrayAccessData(array, &data))) return false;
  bool all = true;
  for (LONG i = 0; i < count && all; ++i) {
    if (type == VT_VARIANT) {
      const VARIANT& element = static_cast<const VARIANT*>(data)[i];
      all = (element.vt == VT_DISPATCH || element.vt == VT_UNKNOWN) && element.punkVal;
    } else {
      all = static_cast<IUnknown* const*>(data)[i] != nullptr;
    }
  }
  SafeArrayUnaccessData(array);
  return all;
}

// One list read from the client's array and resolved in place: a reference
// proxy becomes the host object behind its IDispatch, any other object its
// IUnknown (one reference each); an empty place stays null. The first
// failure ends it, reported under the function's name; what was resolved
// stays in the list.
HRESULT ResolveStitchList(OwnedList* list, SAFEARRAY* array, LONG count) {
  const ReportSite site = kProxyParents.At(kUnstatedLine);
  RETURN_IF_FAILED_AT(site, DropIfFailed(GetValuesFromSafeArray(array, count, list->data()), *list));
  for (std::size_t i = 0; i < list->size(); ++i) {
    IUnknown*& element = (*list)[i];
    if (!element) continue;
    ComPtr<IUnknown> found;
    ComPtr<IReferenceProxy> proxy;
    if (SUCCEEDED(element->QueryInterface(IID_IReferenceProxy, proxy.put_void())) && proxy) {
      ComPtr<IDispatch> dispatch;
      RETURN_IF_FAILED_AT(site, element->QueryInterface(IID_IDispatch, dispatch.put_void()));
      RETURN_IF_FAILED_AT(site, DropIfFailed(host::GetInternalObjectFromDispatch(dispatch.Get(), found.put()), found));
    } else {
      RETURN_IF_FAILED_AT(site, element->QueryInterface(IID_IUnknown, found.put_void()));
    }
    if (!found) return ReportFailure(E_POINTER, site);
    element->Release();
    element = found.Detach();
  }
  return S_OK;
}

// The adder's three lists (count zeroed places each) filled from the client's
// three arrays and resolved, in this order.
HRESULT GetProxyParentsForStitchWeldFeature(OwnedList* list1, OwnedList* list2, OwnedList* list3,
                                            SAFEARRAY* objects1, SAFEARRAY* objects2, SAFEARRAY* objects3,
                                            LONG count) {
  RETURN_IF_FAILED(ResolveStitchList(list1, objects1, count));
  RETURN_IF_FAILED(ResolveStitchList(list2, objects2, count));
  return ResolveStitchList(list3, objects3, count);
}

// The three lists of the adder, filled and resolved by
// GetProxyParentsForStitchWeldFeature, released when the member returns.
// Checked first: a negative count, a missing or short array, and an empty
// place in list 1 are E_INVALIDARG.
class StitchObjectLists : public adapt::Adapter {
 public:
  StitchObjectLists(LONG count, SAFEARRAY** objects1, SAFEARRAY** objects2, SAFEARRAY** objects3)
      : count_(count), holders_{objects1, objects2, objects3} {}
  HRESULT Check() const {
    for (SAFEARRAY** holder : holders_) {
      if (!holder) return E_INVALIDARG;
      RETURN_IF_FAILED(CheckClientArray(count_, *holder, ClientElements::Objects));
    }
    return HoldsObjectsOnly(count_, *holders_[0]) ? S_OK : E_INVALIDARG;
  }
  // The three lists are made in order; one that cannot be had is
  // E_OUTOFMEMORY (the adder reports it).
  HRESULT Resolve() {
    try {
      for (OwnedList& list : lists_) OwnedList(static_cast<std::size_t>(count_)).Swap(list);
    } catch (const std::bad_alloc&) {
      return E_OUTOFMEMORY;
    }
    return GetProxyParentsForStitchWeldFeature(&lists_[0], &lists_[1], &lists_[2], *holders_[0], *holders_[1],
                                               *holders_[2], count_);
  }
  std::tuple<IUnknown**, IUnknown**, IUnknown**> PassAll() {
    return {lists_[0].data(), lists_[1].data(), lists_[2].data()};
  }

 private:
  LONG count_;
  SAFEARRAY** holders_[3];
  OwnedList lists_[3];
};

// The value list: count values, each 44 until the client's array gives it;
// storage that cannot be had is E_OUTOFMEMORY (the adder reports it).
class StitchValues : public adapt::Adapter {
 public:
  StitchValues(LONG count, SAFEARRAY** holder) : count_(count), holder_(holder) {}
  HRESULT Check() const { return holder_ ? CheckClientArray(count_, *holder_, ClientElements::Longs) : E_INVALIDARG; }
  HRESULT Resolve() {
    if (count_ == 0) return S_OK;
    if (FAILED(values_.SetSize(count_))) return E_OUTOFMEMORY;
    for (LONG i = 0; i < count_; ++i) values_[i] = kStitchValuePreset;
    return GetValuesFromSafeArray(*holder_, count_, values_.GetData());
  }
  LONG* Pass() { return values_.GetData(); }

 private:
  LONG count_;
  SAFEARRAY** holder_;
  JArray<LONG> values_;
};

// The text up to its first NUL; a null BSTR is the empty text. The host
// receives a copy.
class StitchText : public adapt::Adapter {
 public:
  explicit StitchText(BSTR text) {
    if (text) text_ = text;
  }
  HRESULT Check() const { return S_OK; }
  HRESULT Resolve() const { return S_OK; }
  const GUserText& Pass() const { return text_; }

 private:
  GUserText text_;
};

}  // namespace

class CDStitchWelds : public AutomationObject<CDStitchWelds, IStitchWeldsAuto, WeldmentCollectionMembers> {
 public:
  STDMETHODIMP Add(LONG count, SAFEARRAY** ppObjects1, SAFEARRAY** ppObjects2, SAFEARRAY** ppObjects3,
                   SAFEARRAY** ppValues, LONG l1, LONG l2, DOUBLE d1, DOUBLE d2, DOUBLE d3, DOUBLE d4, BSTR text,
                   IDispatch** ppWeld) override {
    return AddNew(&IStitchWeldsInternal::Add, ppWeld, ZQ_NEW(kUnstatedLine).Reporting(AddReports::Every), count,
                  StitchObjectLists(count, ppObjects1, ppObjects2, ppObjects3), StitchValues(count, ppValues), l1,
                  l2, d1, d2, d3, d4, StitchText(text));
  }
};
ZQ_OBJECT_MAP_ENTRY(CDStitchWelds)
