// The members every collection opens its interface with: the application
// (slot 3), the parent (4), the count (5), the enumerator (6) and Item (7).
// A collection class stacks the CollectionMembers block, names its internal
// collection interface and states how it differs in a CollectionOptions
// constant; its own Add members follow:
//
//   class CDRibs final : public AutomationObject<CDRibs, IRibsAuto, CollectionMembers> {
//    public:
//     using Internal = IRibsInternal;
//     static constexpr const IID& kDispIID = ..., kVtblIID = ...;
//     static constexpr SourceFile kSource{".\\src\\Cdribs", "CDRibs::IRibsAutoImp"};
//     static constexpr CollectionOptions kCollection{.applicationLine = 86};
//     // the collection's Add members from slot 8 on
//   };
//
// The internal collection interface names its operations GetApplication,
// GetParent, GetCount, GetEnumerator and GetItem (most derive them from the
// shared ICollectionInternal), and GetPreliminaryCount where counting and
// items go through a preliminary count.
#pragma once

#include "aggregate.h"

struct CollectionOptions {
  int applicationLine = 0;  // failed IDispatch query of the application; 0: not reported
  int parentLine = 0;       // failed IDispatch query of the parent
  int countLine = 0;        // failed count (the preliminary count where there is one)
  int itemCountLine = 0;    // failed preliminary count inside Item
  int itemLine = 0;         // failed IDispatch query of the item
  bool itemClearsOutput = false;  // Item sets its output to null before anything else
  bool precount = false;    // count and Item ask the preliminary count first and stop at 0
};

template <class Class, class Base>
class CollectionMembers : public Base {
 public:
  STDMETHODIMP get_Application(IDispatch** ppApplication) {
    return this->template GetDispatch<typename Class::Internal>(
        &Class::Internal::GetApplication, ppApplication,
        ObjectConversion{false, this->Site("get_Application", Class::kCollection.applicationLine)});
  }

  STDMETHODIMP get_Parent(IDispatch** ppParent) {
    return this->template GetDispatch<typename Class::Internal>(
        &Class::Internal::GetParent, ppParent,
        ObjectConversion{true, this->Site("get_Parent", Class::kCollection.parentLine)});
  }

  STDMETHODIMP get_Count(LONG* pCount) try {
    ZQ_METHOD_FRAME();
    if (!pCount) return E_INVALIDARG;
    ComPtr<typename Class::Internal> collection;
    RETURN_IF_FAILED(this->QueryInternal(&collection));
    const ReportSite site = this->Site("get_Count", Class::kCollection.countLine);
    if constexpr (Class::kCollection.precount) {
      LONG preliminary = 0;
      RETURN_IF_FAILED(ReportIfFailed(collection->GetPreliminaryCount(&preliminary), site));
      if (preliminary <= 0) {
        *pCount = 0;
        return S_OK;
      }
      return collection->GetCount(pCount);
    } else {
      return ReportIfFailed(collection->GetCount(pCount), site);
    }
  } ZQ_MEMBER_CATCH

  STDMETHODIMP get__NewEnum(IUnknown** ppEnumerator) try {
    ZQ_METHOD_FRAME();
    if (!ppEnumerator) return E_INVALIDARG;
    ComPtr<typename Class::Internal> collection;
    RETURN_IF_FAILED(this->QueryInternal(&collection));
    return collection->GetEnumerator(ppEnumerator);
  } ZQ_MEMBER_CATCH

  STDMETHODIMP Item(VARIANT index, IDispatch** ppItem) try {
    static_assert(!Class::kCollection.precount || Class::kCollection.itemClearsOutput,
                  "an empty preliminary count answers with a cleared output");
    ZQ_METHOD_FRAME();
    if (!ppItem) return E_INVALIDARG;
    if constexpr (Class::kCollection.itemClearsOutput) *ppItem = nullptr;
    ComPtr<typename Class::Internal> collection;
    RETURN_IF_FAILED(this->QueryInternal(&collection));
    if constexpr (Class::kCollection.precount) {
      LONG preliminary = 0;
      RETURN_IF_FAILED(ReportIfFailed(collection->GetPreliminaryCount(&preliminary),
                                      this->Site("Item", Class::kCollection.itemCountLine)));
      if (preliminary <= 0) return S_OK;
    }
    ComPtr<IUnknown> item;
    RETURN_IF_FAILED(collection->GetItem(index, item.put()));
    return DispatchOnSuccess(item.Get(), ppItem, this->Site("Item", Class::kCollection.itemLine));
  } ZQ_MEMBER_CATCH
};
