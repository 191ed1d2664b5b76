// The members every collection opens its interface with: the application
// (slot 3), the parent (4), the count (5), the enumerator (6) and Item (7).
// A collection class derives its implementation from CollectionMembers and
// states how it differs in a CollectionOptions constant:
//
//   class CDRibs final : public AutomationObject<CDRibs, CollectionMembers<CDRibs, IRibsAuto, IRibsInternal>> {
//    public:
//     static constexpr const IID& kDispIID = ..., kVtblIID = ..., kInternalIID = ...;
//     static constexpr SourceFile kSource{".\\src\\Cdribs", "CDRibs::IRibsAutoImp"};
//     static constexpr CollectionOptions kCollection{.applicationLine = 86};
//     // the collection's Add members from slot 8 on
//   };
//
// The internal collection interface names its operations GetApplication,
// GetParent, GetCount, GetEnumerator and GetItem, and GetPreliminaryCount
// where counting and items go through a preliminary count.
#pragma once

#include "aggregate.h"
#include "convert.h"

struct CollectionOptions {
  int applicationLine = 0;  // failed IDispatch query of the application; 0: not reported
  int parentLine = 0;       // failed IDispatch query of the parent
  int countLine = 0;        // failed count (the preliminary count where there is one)
  int itemCountLine = 0;    // failed preliminary count inside Item
  int itemLine = 0;         // failed IDispatch query of the item
  bool itemClearsOutput = false;  // Item sets its output to null before anything else
  bool precount = false;    // count and Item ask the preliminary count first and stop at 0
};

template <class Class, class Itf, class Internal>
class CollectionMembers : public AutomationFace<Class, Itf> {
  using Face = AutomationFace<Class, Itf>;

 public:
  STDMETHODIMP get_Application(IDispatch** ppApplication) override {
    ZQ_METHOD_FRAME();
    if (!ppApplication) return E_INVALIDARG;
    ComPtr<Internal> collection;
    RETURN_IF_FAILED(QueryInternal(&collection));
    ComPtr<IUnknown> application;
    RETURN_IF_FAILED(collection->GetApplication(application.put()));
    return DispatchOnSuccess(application.Get(), ppApplication,
                             Face::Site("get_Application", Class::kCollection.applicationLine));
  }

  STDMETHODIMP get_Parent(IDispatch** ppParent) override {
    ZQ_METHOD_FRAME();
    if (!ppParent) return E_INVALIDARG;
    ComPtr<Internal> collection;
    RETURN_IF_FAILED(QueryInternal(&collection));
    ComPtr<IUnknown> parent;
    RETURN_IF_FAILED(collection->GetParent(parent.put()));
    return DispatchDirect(parent.Get(), ppParent, Face::Site("get_Parent", Class::kCollection.parentLine));
  }

  STDMETHODIMP get_Count(LONG* pCount) override {
    ZQ_METHOD_FRAME();
    if (!pCount) return E_INVALIDARG;
    ComPtr<Internal> collection;
    RETURN_IF_FAILED(QueryInternal(&collection));
    if constexpr (Class::kCollection.precount) {
      LONG preliminary = 0;
      RETURN_IF_FAILED(ReportIfFailed(collection->GetPreliminaryCount(&preliminary),
                                      Face::Site("get_Count", Class::kCollection.countLine)));
      if (preliminary <= 0) {
        *pCount = 0;
        return S_OK;
      }
      return collection->GetCount(pCount);
    } else {
      return ReportIfFailed(collection->GetCount(pCount), Face::Site("get_Count", Class::kCollection.countLine));
    }
  }

  STDMETHODIMP get__NewEnum(IUnknown** ppEnumerator) override {
    ZQ_METHOD_FRAME();
    if (!ppEnumerator) return E_INVALIDARG;
    ComPtr<Internal> collection;
    RETURN_IF_FAILED(QueryInternal(&collection));
    return collection->GetEnumerator(ppEnumerator);
  }

  STDMETHODIMP Item(VARIANT index, IDispatch** ppItem) override {
    static_assert(!Class::kCollection.precount || Class::kCollection.itemClearsOutput,
                  "an empty preliminary count answers with a cleared output");
    ZQ_METHOD_FRAME();
    if (!ppItem) return E_INVALIDARG;
    if constexpr (Class::kCollection.itemClearsOutput) *ppItem = nullptr;
    ComPtr<Internal> collection;
    RETURN_IF_FAILED(QueryInternal(&collection));
    if constexpr (Class::kCollection.precount) {
      LONG preliminary = 0;
      RETURN_IF_FAILED(ReportIfFailed(collection->GetPreliminaryCount(&preliminary),
                                      Face::Site("Item", Class::kCollection.itemCountLine)));
      if (preliminary <= 0) return S_OK;
    }
    ComPtr<IUnknown> item;
    RETURN_IF_FAILED(collection->GetItem(index, item.put()));
    return DispatchOnSuccess(item.Get(), ppItem, Face::Site("Item", Class::kCollection.itemLine));
  }

 protected:
  HRESULT QueryInternal(ComPtr<Internal>* out) const { return this->Self().QueryOuter(Class::kInternalIID, out); }
};
