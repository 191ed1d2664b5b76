// Attached property tables: one host table (CDAttachedPropertyTable) and a
// table collection (CDAttachedPropertyTables). Objects are attached to and
// detached from a table as pairs of an object and a kind, each turned into
// the host's internal reference; a pair that gives none fails the call
// before the host's list changes.
#include <utility>
#include <vector>

#include "framework/ObjectConversion.h"
#include "framework/AutomationUtilities.h"
#include "framework/ReferenceProxies.h"
#include "host/aututil.h"
#include "host/partmodelling.h"
#include "host/propertyservices.h"
#include "idl/properties.h"
#include "idl/properties_face.h"
#include "framework/blocks/CommonMembers.h"
#include "framework/blocks/NameText.h"
#include "framework/blocks/PropertyValue.h"
#include "framework/blocks/StandAlone.h"
#include "properties/UEnum.h"

namespace {

typedef std::vector<ComPtr<IUnknown>> ObjectList;

// The host's list array holds the count it gives: one dimension of object
// pointers with at least that many elements. Anything else is the host's
// inconsistency (E_FAIL), checked before the array is read.
HRESULT CheckHostObjectArray(LONG count, SAFEARRAY* array) {
  VARTYPE vt = VT_EMPTY;
  LONG lower = 0, upper = -1;
  const bool sound = array && SafeArrayGetDim(array) == 1 && SUCCEEDED(SafeArrayGetVartype(array, &vt)) &&
                     (vt == VT_UNKNOWN || vt == VT_DISPATCH) && SafeArrayGetElemsize(array) == sizeof(IUnknown*) &&
                     SUCCEEDED(SafeArrayGetLBound(array, 1, &lower)) &&
                     SUCCEEDED(SafeArrayGetUBound(array, 1, &upper)) &&
                     static_cast<LONGLONG>(upper) - lower + 1 >= count;
  return sound ? S_OK : E_FAIL;
}

// The objects a host table holds (its slot 11): a SAFEARRAY of IUnknown
// (possibly by reference), a single VT_UNKNOWN for a count of 1, or nothing
// for a count of 0. Every reference taken belongs to the list.
HRESULT ReadObjectList(IAttachedPropertyTableInternal* table, ObjectList* objects) {
  LONG count = 0;
  Variant list;
  RETURN_IF_FAILED(DropIfFailed(table->GetObjects(&count, &list), list));
  if (count < 0) return E_FAIL;
  const bool byRef = (list.vt & VT_BYREF) != 0;
  if (list.vt & VT_ARRAY) {
    SAFEARRAY* array = byRef ? (list.pparray ? *list.pparray : nullptr) : list.parray;
    RETURN_IF_FAILED(CheckHostObjectArray(count, array));
    OwnedInterfaces<IUnknown> read(static_cast<std::size_t>(count));
    RETURN_IF_FAILED(DropIfFailed(GetValuesFromSafeArray(array, count, read.data()), read));
    for (std::size_t i = 0; i < read.size(); ++i) {
      objects->emplace_back();
      objects->back().Attach(std::exchange(read[i], nullptr));
    }
    return S_OK;
  }
  if ((list.vt & VT_TYPEMASK) == VT_UNKNOWN) {
    if (count != 1) return E_FAIL;
    objects->emplace_back(byRef ? (list.ppunkVal ? *list.ppunkVal : nullptr) : list.punkVal);
    return S_OK;
  }
  return (count == 0 && list.vt == VT_EMPTY) ? S_OK : E_FAIL;
}

// The internal references of a client's pairs (objects and kinds), in order.
// Every pair must give one; a pair without an object is E_INVALIDARG.
HRESULT ReferencesOfPairs(LONG count, SAFEARRAY* objectArray, SAFEARRAY* kindArray, ObjectList* references) {
  UnpackedArray objects(VT_DISPATCH, count, E_FAIL);
  RETURN_IF_FAILED(objects.Unpack(objectArray));
  std::vector<LONG> kinds(static_cast<std::size_t>(count), 0);
  RETURN_IF_FAILED(GetValuesFromSafeArray(kindArray, count, kinds.data()));
  for (LONG i = 0; i < count; ++i) {
    if (!objects[i]) return E_INVALIDARG;
    ComPtr<IUnknown> reference;
    RETURN_IF_FAILED(
        GetInternalReferenceByKind(objects.Object(i), kinds[static_cast<std::size_t>(i)], reference.put()));
    if (!reference) return E_INVALIDARG;
    references->push_back(reference);
  }
  return S_OK;
}

// Hands a new object list to the host table (its slot 12): a zero-based
// VT_ARRAY | VT_UNKNOWN, or an empty VARIANT with the count 0.
HRESULT StoreObjectList(IAttachedPropertyTableInternal* table, const ObjectList& objects) {
  Variant list;
  if (!objects.empty()) {
    std::vector<IUnknown*> raw;
    for (const auto& object : objects) raw.push_back(object.Get());
    SAFEARRAY* array = nullptr;
    RETURN_IF_FAILED(CreateSafeArrayFromValues(static_cast<LONG>(raw.size()), raw.data(), VT_UNKNOWN, &array));
    list.vt = VT_ARRAY | VT_UNKNOWN;
    list.parray = array;
  }
  return table->SetObjects(static_cast<LONG>(objects.size()), list);
}

// A client's count and its two parallel arrays, checked before any host call.
HRESULT CheckPairs(LONG count, SAFEARRAY** objects, SAFEARRAY** kinds) {
  if (!objects || !kinds) return E_INVALIDARG;
  RETURN_IF_FAILED(CheckClientArray(count, *objects, ClientElements::Objects));
  return CheckClientArray(count, *kinds, ClientElements::Longs);
}

// The pairs as the worker form takes them: checked (CheckPairs) before any
// host call, then read beside the table's objects.
class ClientPairs : public adapt::Adapter {
 public:
  ClientPairs(LONG count, SAFEARRAY** objects, SAFEARRAY** kinds) : count_(count), objects_(objects), kinds_(kinds) {}
  HRESULT Check() const { return CheckPairs(count_, objects_, kinds_); }
  HRESULT Resolve() const { return S_OK; }
  const ClientPairs& Pass() const { return *this; }

  // The table's objects into *present, then the references of the pairs
  // appended to *references (which may be the same list).
  HRESULT Read(IAttachedPropertyTableInternal* table, ObjectList* present, ObjectList* references) const {
    RETURN_IF_FAILED(ReadObjectList(table, present));
    return ReferencesOfPairs(count_, *objects_, *kinds_, references);
  }

 private:
  LONG count_;
  SAFEARRAY** objects_;
  SAFEARRAY** kinds_;
};

// The table's objects followed by the objects of the pairs.
HRESULT AttachPairs(IAttachedPropertyTableInternal* table, const ClientPairs& pairs) {
  ObjectList list;
  RETURN_IF_FAILED(pairs.Read(table, &list, &list));
  return StoreObjectList(table, list);
}

// The owner of the removed objects' proxies is told (slot 31 with 4);
// any failure on the way is E_FAIL.
HRESULT TellProxyOwner(const JUnknownArray& removed) {
  OwnedList proxies;
  const HRESULT listed = DropIfFailed(host::GetProxiesOfObjects(&removed, proxies.get(), 0, 0), proxies);
  if (FAILED(listed)) return E_FAIL;
  IUnknown* proxy = nullptr;
  for (std::size_t i = 0; i < proxies.size() && !proxy; ++i) proxy = proxies[i];
  if (!proxy) return E_FAIL;
  ComPtr<IMultiProxy> multi;
  if (FAILED(QueryNonNull(proxy, &multi))) return E_FAIL;
  ComPtr<IUnknown> owner;
  if (FAILED(DropIfFailed(multi->GetSource(owner.put(), 0), owner)) || !owner) return E_FAIL;
  ComPtr<IProxyOwnerInternal> proxyOwner;
  if (FAILED(QueryNonNull(owner.Get(), &proxyOwner))) return E_FAIL;
  return FAILED(proxyOwner->MarkChanged(4)) ? E_FAIL : S_OK;
}

// The table's objects less those that match the objects of the pairs (the
// proxies' owner is told first); the host receives the list even when
// nothing matched.
HRESULT DetachPairs(IAttachedPropertyTableInternal* table, const ClientPairs& pairs) {
  ObjectList present;
  ObjectList references;
  RETURN_IF_FAILED(pairs.Read(table, &present, &references));
  ObjectList kept;
  JUnknownArray removed;
  for (const auto& object : present) {
    bool matched = false;
    for (const auto& reference : references) {
      if (host::CompareReferences(object.Get(), reference.Get()) == 0) {
        matched = true;
        break;
      }
    }
    if (!matched)
      kept.push_back(object);
    else
      RETURN_IF_FAILED(removed.Add(object.Get()));
  }
  if (removed.GetSize() > 0) RETURN_IF_FAILED(TellProxyOwner(removed));
  return StoreObjectList(table, kept);
}

}  // namespace

class CDAttachedPropertyTable
    : public AutomationObject<CDAttachedPropertyTable, IAttachedPropertyTableAuto, NamedObjectMembers,
                              NameTextMembers> {
 public:
  static constexpr OwnerOptions kOwner{.applicationLine = kUnstatedLine};
  static constexpr LONG kNameForm = 2;

  STDMETHODIMP AddObjects(LONG count, SAFEARRAY** objects, SAFEARRAY** kinds) override {
    return HandTo(AttachPairs, ClientPairs(count, objects, kinds));
  }

  // The table's objects as their automation objects, into the caller's array.
  STDMETHODIMP GetObjects(SAFEARRAY** ppObjects) override {
    if (!ppObjects) return E_INVALIDARG;
    ComPtr<Internal> table;
    RETURN_IF_FAILED(QueryInternal(&table));
    ObjectList list;
    RETURN_IF_FAILED(ReadObjectList(table.Get(), &list));
    OwnedInterfaces<IDispatch> dispatches(list.size());
    for (std::size_t i = 0; i < list.size(); ++i) {
      if (!list[i]) return E_POINTER;
      RETURN_IF_FAILED(GetDispatchFromProxy(list[i].Get(), &dispatches[i]));
    }
    return JMPutArrayInUserSafeArrayOfDispatches(dispatches.data(), static_cast<ULONG>(dispatches.size()), ppObjects);
  }

  // The table's properties as a new stand-alone list, read now.
  STDMETHODIMP get_AttachedProperties(IDispatch** ppProperties) override {
    return RunOnOuter(*this, ppProperties != nullptr, [&](IUnknown* outer) {
      return HandOutStandAlone(&CreateAttachedPropertiesWrapper, outer,
                               &IAttachedPropertiesImp::UpdateAttachedPropertiesArray, ppProperties, ZQ_SITE(kUnstatedLine));
    });
  }

  // The count of the table's objects (the list read with it is dropped).
  STDMETHODIMP get_ObjectCount(LONG* pCount) override {
    Variant scratch;
    return DropIfFailed(Forward(&Internal::GetObjects, Cleared(pCount), &scratch), scratch);
  }

  STDMETHODIMP SetObject(IDispatch* object) override { return Forward(&Internal::SetObject, Identity(object)); }

  STDMETHODIMP get_PropertyTableDefinition(IDispatch** ppDefinition) override {
    return GetDispatch(&Internal::GetDefinition, ppDefinition, ZQ_ON_SUCCESS(0));
  }

  // Whether the outer object answers the table's interface.
  STDMETHODIMP Validate(LONG_PTR) override {
    ComPtr<Internal> table;
    return QueryInternal(&table);
  }

  STDMETHODIMP RemoveObjects(LONG count, SAFEARRAY** objects, SAFEARRAY** kinds) override {
    return HandTo(DetachPairs, ClientPairs(count, objects, kinds));
  }
};
ZQ_OBJECT_MAP_ENTRY(CDAttachedPropertyTable)

namespace {
// The table at a 1-based host index and whether the collection lists it
// (its flags 2 and 1 both 0).
HRESULT TableAt(IAttachedPropertyTablesInternal* tables, LONG index, ComPtr<IUnknown>* table, bool* listed) {
  Variant position;
  position.vt = VT_I4;
  position.lVal = index;
  RETURN_IF_FAILED(DropIfFailed(tables->GetItem(position, table->put()), *table));
  ComPtr<IPropertyTableFlagsInternal> flags;
  RETURN_IF_FAILED(QueryNonNull(table->Get(), &flags));
  LONG second = 0, first = 0;
  RETURN_IF_FAILED(flags->GetFlag(2, &second));
  RETURN_IF_FAILED(flags->GetFlag(1, &first));
  *listed = second == 0 && first == 0;
  return S_OK;
}
}  // namespace

class CDAttachedPropertyTables
    : public AutomationObject<CDAttachedPropertyTables, IAttachedPropertyTablesAuto, OwnerMembers> {
 public:
  static constexpr OwnerOptions kOwner{.applicationLine = kUnstatedLine};

  // The number of listed tables.
  STDMETHODIMP get_Count(LONG* pCount) override {
    if (!pCount) return E_INVALIDARG;
    *pCount = 0;
    ComPtr<Internal> tables;
    RETURN_IF_FAILED(QueryInternal(&tables));
    LONG count = 0;
    RETURN_IF_FAILED(tables->GetCount(&count));
    for (LONG i = 1; i <= count; ++i) {
      ComPtr<IUnknown> table;
      bool listed = false;
      RETURN_IF_FAILED(TableAt(tables.Get(), i, &table, &listed));
      if (listed) ++*pCount;
    }
    return S_OK;
  }

  // A snapshot of the listed tables; a table that cannot be had fails the call.
  STDMETHODIMP get__NewEnum(IUnknown** ppEnumerator) override {
    if (!ppEnumerator) return E_INVALIDARG;
    *ppEnumerator = nullptr;
    auto* made = new (std::nothrow)
        JEnumDataHolder(IID_IEnumVARIANT, &nextCb, &copyCb, &releaseCb, OuterForwardingIUnknown());
    if (!made) return ReportFailure(E_OUTOFMEMORY, ZQ_SITE(kUnstatedLine));
    ComPtr<IEnumVARIANT> enumerator(made);
    LONG count = 0;
    RETURN_IF_FAILED_AT(ZQ_SITE(kUnstatedLine), get_Count(&count));
    if (count > 0) {
      RETURN_IF_FAILED_AT(ZQ_SITE(kUnstatedLine), made->Allocate(static_cast<ULONG>(count)));
      for (LONG i = 1; i <= count; ++i) {
        Variant position;
        position.vt = VT_I4;
        position.lVal = i;
        ComPtr<IDispatch> table;
        HRESULT hr = Item(position, table.put());
        if (SUCCEEDED(hr) && !table) hr = E_POINTER;
        if (SUCCEEDED(hr)) hr = table->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&made->Items()[i - 1]));
        RETURN_IF_FAILED_AT(ZQ_SITE(kUnstatedLine), hr);
      }
    }
    *ppEnumerator = enumerator.Detach();
    return S_OK;
  }

  // The listed table at a 1-based index; E_INVALIDARG for an index that
  // names none. The output is written on success only.
  STDMETHODIMP Item(VARIANT index, IDispatch** ppItem) override {
    if (!ppItem) return E_INVALIDARG;
    Variant position;
    if (FAILED(VariantChangeType(&position, &index, 0, VT_I4)) || position.lVal < 1) return E_INVALIDARG;
    ComPtr<Internal> tables;
    RETURN_IF_FAILED(QueryInternal(&tables));
    LONG count = 0;
    RETURN_IF_FAILED(tables->GetCount(&count));
    LONG listedSoFar = 0;
    for (LONG i = 1; i <= count; ++i) {
      ComPtr<IUnknown> table;
      bool listed = false;
      RETURN_IF_FAILED(TableAt(tables.Get(), i, &table, &listed));
      if (listed && ++listedSoFar == position.lVal) return ReturnNewObject(table.Get(), ppItem, ZQ_SITE(0));
    }
    return E_INVALIDARG;
  }

  // A new table from a definition over the objects of the pairs (note the
  // order: kinds, then objects), named when a text name is given.
  STDMETHODIMP Add(IDispatch* definition, LONG count, SAFEARRAY** kinds, SAFEARRAY** objects, VARIANT name,
                   IDispatch** ppTable) override {
    if (!ppTable) return E_INVALIDARG;
    *ppTable = nullptr;
    if (!definition) return E_INVALIDARG;
    RETURN_IF_FAILED(CheckPairs(count, objects, kinds));
    ComPtr<Internal> tables;
    RETURN_IF_FAILED(QueryInternal(&tables));
    ComPtr<IUnknown> definitionIdentity;
    RETURN_IF_FAILED(definition->QueryInterface(IID_IUnknown, definitionIdentity.put_void()));
    ObjectList references;
    RETURN_IF_FAILED(ReferencesOfPairs(count, *objects, *kinds, &references));
    JUnknownArray array;
    for (const auto& reference : references)
      RETURN_IF_FAILED(array.Add(reference.Get()));
    ComPtr<IUnknown> table;
    RETURN_IF_FAILED(DropIfFailed(tables->Add(&array, definitionIdentity.Get(), 0, table.put()), table));
    if (!table) return E_POINTER;
    if (!IsVariantMissing(name)) {
      ComPtr<IAttachedPropertyTableInternal> named;
      RETURN_IF_FAILED(QueryNonNull(table.Get(), &named));
      if ((name.vt & VT_TYPEMASK) == VT_BSTR) {
        const BSTR* text = (name.vt & VT_BYREF) ? name.pbstrVal : &name.bstrVal;
        if (!text) return E_INVALIDARG;
        GUserText hostName;
        hostName.AssignBSTR(*text);
        RETURN_IF_FAILED(named->SetName(&hostName));
      }
    }
    return ReturnNewObject(table.Get(), ppTable, ZQ_SITE(0));
  }
};
ZQ_OBJECT_MAP_ENTRY(CDAttachedPropertyTables)
