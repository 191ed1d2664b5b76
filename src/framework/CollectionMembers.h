// The members every collection opens its interface with: the application
// (slot 3), the parent (4), the count (5), the enumerator (6) and Item (7).
// A collection class stacks the CollectionMembers block, names its internal
// collection interface and states how it differs in a CollectionOptions
// constant; its own Add members follow, each with the Add form (AddNew,
// Aggregate.h), which hands the new object back through ReturnNewObject
// (ObjectConversion.h):
//
//   class CDRibs : public AutomationObject<CDRibs, IRibsAuto, CollectionMembers> {
//    public:
//     using Internal = IRibsInternal;
//     static constexpr SourceFile kSource = SourceOf<IRibsAuto>(".\\src\\Cdribs");
//     static constexpr CollectionOptions kCollection{.applicationLine = kUnstatedLine};
//     // the profile's identity to the host's Add, the new rib handed back
//     STDMETHODIMP Add(IDispatch* profile, IDispatch** ppRib) override {
//       return AddNew(&IRibsInternal::Add, ppRib, ZQ_NEW(0), Identity(profile));
//     }
//   };
//
// The internal collection interface names its operations GetApplication,
// GetParent, GetCount, GetEnumerator and GetItem (most derive them from the
// shared ICollectionInternal), and GetPreliminaryCount where counting and
// items go through a preliminary count.
#pragma once

#include "Aggregate.h"

// How a parent member (of a collection or a feature item) finds the parent.
enum class ParentLookup {
  // Internal slot 4's object.
  Plain,
  // Internal slot 4, and when that fails the part-modelling services' parent
  // lookup of the outer object, whose result then counts; nothing reported.
  WithFallback,
  // Internal slot 4, then the parent object's parent test (its IParentLookup
  // from the part-modelling services must leave the test's flag clear, else
  // E_FAIL); every failure after slot 4 is reported.
  ParentTest,
};

// The parent test of an object: its IParentLookup from the part-modelling
// services (none: E_POINTER) must answer the test with its flag clear (set:
// E_FAIL). The parent-test collections make it on their parent, the hole-data
// set on itself.
HRESULT TestParentLookup(IUnknown* object);

// The rest of a parent member once internal slot 4 answered `found` (and
// `parent`): the parent's IDispatch straight into *ppParent (the member has
// checked it for null), failures reported at the site as the lookup says. A
// success without a parent is E_POINTER.
HRESULT HandOutParent(HRESULT found, IUnknown* parent, IUnknown* outer, ParentLookup lookup, IDispatch** ppParent,
                      const ReportSite& site);

// A parent member's work over the class's own interface (a collection's or a
// feature item's): its internal slot 4, then HandOutParent. For the worker
// form: HandTo(&ParentMember<I>, OuterObject(), lookup, Output(ppParent), site).
template <class I>
HRESULT ParentMember(I* own, IUnknown* outer, ParentLookup lookup, IDispatch** ppParent, ReportSite site) {
  ComPtr<IUnknown> parent;
  const HRESULT found = DropIfFailed(own->GetParent(parent.put()), parent);
  return HandOutParent(found, parent.Get(), outer, lookup, ppParent, site);
}

struct CollectionOptions {
  int applicationLine = 0;  // failed IDispatch query of the application; 0: not reported
  int parentLine = 0;       // failed IDispatch query of the parent
  int countLine = 0;        // failed count (the preliminary count where there is one)
  int itemCountLine = 0;    // failed preliminary count inside Item
  int itemLine = 0;         // failed IDispatch query of the item
  bool itemClearsOutput = false;  // Item sets its output to null before anything else
  bool countClearsOutput = false; // the count is 0 before anything else (for the host to write)
  bool precount = false;    // count and Item ask the preliminary count first and stop at 0
  ParentLookup parent = ParentLookup::Plain;
};

// The options many collections share: the application, the parent and Item
// report a failed IDispatch query with no line of their own.
inline constexpr CollectionOptions kUnstatedCollection{
    .applicationLine = kUnstatedLine, .parentLine = kUnstatedLine, .itemLine = kUnstatedLine};
// The application and Item report with no line of their own; the parent
// falls back on the part-modelling services' lookup.
inline constexpr CollectionOptions kFallbackCollection{
    .applicationLine = kUnstatedLine, .itemLine = kUnstatedLine, .parent = ParentLookup::WithFallback};

template <class Class, class Base>
class CollectionMembers : public Base {
 public:
  STDMETHODIMP get_Application(IDispatch** ppApplication) {
    return this->template GetDispatch<typename Class::Internal>(&Class::Internal::GetApplication, ppApplication,
                                                                ZQ_ON_SUCCESS(Class::kCollection.applicationLine));
  }
  STDMETHODIMP get_Parent(IDispatch** ppParent) {
    return this->HandTo(&ParentMember<typename Class::Internal>, OuterObject(), Class::kCollection.parent,
                        Output(ppParent), ZQ_SITE(Class::kCollection.parentLine));
  }
  STDMETHODIMP get_Count(LONG* pCount) {
    if (!pCount) return E_INVALIDARG;
    if constexpr (Class::kCollection.countClearsOutput) *pCount = 0;
    ComPtr<typename Class::Internal> collection;
    RETURN_IF_FAILED(this->QueryInternal(&collection));
    if constexpr (Class::kCollection.precount) {
      LONG preliminary = 0;
      RETURN_IF_FAILED_AT(ZQ_SITE(Class::kCollection.countLine), collection->GetPreliminaryCount(&preliminary));
      if (preliminary <= 0) {
        *pCount = 0;
        return S_OK;
      }
      return collection->GetCount(pCount);
    } else {
      return ReportIfFailed(collection->GetCount(pCount), ZQ_SITE(Class::kCollection.countLine));
    }
  }
  STDMETHODIMP get__NewEnum(IUnknown** ppEnumerator) {
    return this->template Forward<typename Class::Internal>(&Class::Internal::GetEnumerator, Output(ppEnumerator));
  }
  STDMETHODIMP Item(VARIANT index, IDispatch** ppItem) {
    static_assert(!Class::kCollection.precount || Class::kCollection.itemClearsOutput,
                  "an empty preliminary count answers with a cleared output");
    if (!ppItem) return E_INVALIDARG;
    if constexpr (Class::kCollection.itemClearsOutput) *ppItem = nullptr;
    ComPtr<typename Class::Internal> collection;
    RETURN_IF_FAILED(this->QueryInternal(&collection));
    if constexpr (Class::kCollection.precount) {
      LONG preliminary = 0;
      RETURN_IF_FAILED_AT(ZQ_SITE(Class::kCollection.itemCountLine), collection->GetPreliminaryCount(&preliminary));
      if (preliminary <= 0) return S_OK;
    }
    ComPtr<IUnknown> item;
    RETURN_IF_FAILED(DropIfFailed(collection->GetItem(index, item.put()), item));
    return ReturnNewObject(item.Get(), ppItem, ZQ_SITE(Class::kCollection.itemLine));
  }

  // The parent as a client gets it (get_Parent above), queried for I; for a
  // member that works on the collection's owner.
  template <class I>
  HRESULT ParentAs(ComPtr<I>* parent) {
    ComPtr<IDispatch> dispatch;
    RETURN_IF_FAILED(get_Parent(dispatch.put()));
    return QueryNonNull(dispatch.Get(), parent);
  }
};
