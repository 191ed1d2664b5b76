/*
 * Carries references to model entities between automation clients, who hold IDispatch objects in
 * safe arrays, and the host, which works with proxies. Incoming arrays are unpacked into owned
 * elements and turned into internal objects; outgoing proxies are asked for their automation
 * object and packed. Where a new proxy is needed, the entities' or objects' monikers are gathered,
 * resolved together and given to a binding's MakeProxy. The functions at the end thin out lists of
 * points by position. Local holders own what is fetched until it is handed out, so an early return
 * leaves no reference behind.
 */
#include "ReferenceProxies.h"

#include <memory>
#include <new>
#include <vector>

#include "ObjectConversion.h"
#include "host/aututil.h"
#include "host/fwautomation.h"
#include "host/math.h"
#include "host/partmodelling.h"
#include "host/partmoniker.h"
#include "host/partreference.h"
#include "host/taglist.h"
#include "internal/proxies.h"
#include "AutomationUtilities.h"

namespace {

// The shared functions that report, each under its own name.
constexpr Worker kSetProxiesToSafeArray{&kPautoutl, "TXSetProxiesToSafeArray"};
constexpr Worker kGetProxiesFromSafeArray{&kPautoutl, "TXGetProxiesFromSafeArray"};
constexpr Worker kProxyFromEntityList{&kPautoutl, "JMCreateProxyFromEntityList"};
constexpr Worker kCreateMultiProxy{&kPautoutl, "API_CreateMultiProxy"};
constexpr Worker kResetOrTransmigrate{&kPautoutl, "TXResetOrTransmigrateProxy"};
constexpr Worker kProxyUnksFromDispVariants{&kPautoutl, "GetProxyUnksFromDispVariants"};
constexpr Worker kProxyVariantFromDispVariant{&kPautoutl, "GetProxyVariantFromDispVariant"};


// Releases and nulls the elements of an interface array.
void ReleaseAll(IUnknown** items, LONG count) {
  // Each slot is nulled once it is released, so a second pass over the same array does nothing.
  for (LONG i = 0; i < count; ++i) {
    if (items[i]) items[i]->Release();
    items[i] = nullptr;
  }
}

// Appends an owned reference to a list; on failure the reference is released.
HRESULT AppendOwned(JArray<IUnknown*>* list, IUnknown* object) {
  // The caller gives up its reference whatever the answer: the list has it after a success, and it
  // is released here after a failure. A null object can be appended as well.
  const HRESULT hr = list->Add(object);
  if (FAILED(hr) && object) object->Release();
  return hr;
}

}  // namespace

// Finds the one entity a proxy refers to. A query that succeeds without a proxy gives S_OK and a
// null entity, so callers have to test the output as well as the result.
HRESULT GetSingleReferencedObject(IUnknown* object, IModelEntity** ppEntity) {
  if (!object || !ppEntity) return E_FAIL;
  *ppEntity = nullptr;
  ComPtr<IReferenceProxy> proxy;
  RETURN_IF_FAILED(object->QueryInterface(IID_IReferenceProxy, proxy.put_void()));
  if (!proxy) return S_OK;
  LONG count = 0;
  RETURN_IF_FAILED(proxy->GetReferencedCount(&count));
  // GetReferencedObjects below writes into a single pointer, so any count other than one has to be
  // refused before that call.
  if (count != 1) return E_FAIL;
  ComPtr<IUnknown> referenced;
  RETURN_IF_FAILED(DropIfFailed(proxy->GetReferencedObjects(&count, referenced.put()), referenced));
  if (!referenced) return E_POINTER;
  ComPtr<IModelEntity> entity;
  RETURN_IF_FAILED(referenced->QueryInterface(IID_IModelEntity, entity.put_void()));
  *ppEntity = entity.Detach();
  return S_OK;
}

// Makes the internal reference that a kind number asks for. Kinds 1, 5 and 7 give the entity the
// object refers to, 2 and 6 a reference made from that entity, and 3 and 4 a reference made from
// the object's own IModelEntity. Any other kind is E_INVALIDARG, with the output already nulled.
HRESULT GetInternalReferenceByKind(IUnknown* object, LONG kind, IUnknown** ppReference) {
  if (!ppReference) return E_FAIL;
  *ppReference = nullptr;
  if (!object) return E_FAIL;
  ComPtr<IUnknown> result;
  HRESULT hr = S_OK;
  switch (kind) {
    case 1:
    case 5:
    case 7:
    case 2:
    case 6: {
      ComPtr<IModelEntity> entity;
      hr = GetSingleReferencedObject(object, entity.put());
      // No entity with a success code also ends here; result stays empty, and the caller gets that
      // success with a null output.
      if (FAILED(hr) || !entity) break;
      if (kind == 2)
        hr = DropIfFailed(host::MakeReferenceKind2(entity.Get(), 0, result.put()), result);
      else if (kind == 6)
        hr = DropIfFailed(host::MakeReferenceKind6(entity.Get(), 0, result.put()), result);
      else
        result = entity.Get();
      break;
    }
    case 3:
    case 4: {
      ComPtr<IModelEntity> own;
      // These two kinds start from the object itself and do not go through
      // GetSingleReferencedObject, so the object need not be a proxy.
      hr = object->QueryInterface(IID_IModelEntity, own.put_void());
      if (SUCCEEDED(hr) && own)
        hr = DropIfFailed(kind == 3 ? host::MakeReferenceKind3(own.Get(), 0, result.put())
                                    : host::MakeReferenceKind4(own.Get(), 0, result.put()),
                          result);
      break;
    }
    default:
      return E_INVALIDARG;
  }
  RETURN_IF_FAILED(hr);
  if (!result) return hr;  // a success without an object: the output stays null
  // The query gives the caller its own reference, under the object's IUnknown identity; the one
  // held by result goes when the function returns.
  return result->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(ppReference));
}

// Asks a proxy for its automation object. With fewer than two entities the proxy answers as a
// single object; with more, the class of the first entity decides whether the set is fetched as
// faces or as edges.
HRESULT GetDispatchFromProxy(IUnknown* proxy, IDispatch** ppDispatch) {
  if (!proxy || !ppDispatch) return E_INVALIDARG;
  ComPtr<IMultiProxy> multi;
  RETURN_IF_FAILED(QueryNonNull(proxy, &multi));
  ComPtr<IAutomationObjectSource> source;
  RETURN_IF_FAILED(QueryNonNull(multi.Get(), &source));
  TAG_LIST entities;
  const HRESULT listed = multi->GetEntities(&entities, 0, 0);
  RETURN_IF_FAILED(listed);
  void** out = reinterpret_cast<void**>(ppDispatch);
  // An empty list takes this path as well, so At(0) below is reached only with at least two
  // entities.
  if (entities.Count() < 2) return DropIfFailed(source->GetAutomationObject(IID_IDispatch, out), *ppDispatch);
  // A class the kernel could not give is none (what a failed query wrote is
  // not read).
  int entityClass = 0;
  if (VX_ENTITY_ask_class(entities.At(0), &entityClass) != 0) entityClass = 0;
  if (entityClass == VX_CLASS_FACE)
    return DropIfFailed(source->GetAutomationObjectOfSet(1, IID_IDispatch, out), *ppDispatch);
  if (entityClass == VX_CLASS_EDGE)
    return DropIfFailed(source->GetAutomationObjectOfSet(0, IID_IDispatch, out), *ppDispatch);
  // A set that starts with neither a face nor an edge is a success that writes nothing to
  // *ppDispatch. Callers should null the output first, as TXSetProxiesToSafeArray does with its
  // zeroed array.
  return listed;
}

// Packs the automation objects of a proxy list into a new safe array. One proxy that fails ends
// the whole conversion, and both outputs then keep the values they had.
HRESULT TXSetProxiesToSafeArray(const JArray<IUnknown*>* proxies, LONG* pCount, SAFEARRAY** ppArray) {
  if (!proxies || !pCount || !ppArray) return E_INVALIDARG;
  const LONG count = proxies->GetSize();
  OwnedInterfaces<IDispatch> dispatches(static_cast<std::size_t>(count));
  for (LONG i = 0; i < count; ++i) {
    RETURN_IF_FAILED_AT(kSetProxiesToSafeArray.At(3985),
                        GetDispatchFromProxy((*proxies)[i], &dispatches[static_cast<std::size_t>(i)]));
  }
  // An IDispatch** cannot be passed as an IUnknown**, so the pointers are converted one by one.
  // These copies hold no references; dispatches keeps the objects alive until the array is made.
  const std::vector<IUnknown*> objects(dispatches.data(), dispatches.data() + dispatches.size());
  // The array is read only once the maker succeeded.
  SAFEARRAY* made = nullptr;
  const HRESULT hr = PutValuesInSafeArray(count, objects.data(), &made);
  if (FAILED(hr)) return hr;
  *ppArray = made;
  *pCount = count;
  return hr;
}

// Appends to the list the objects referenced by each proxy in the array. One element can add
// several entries or none, so places in the list do not match places in the array. When a later
// element fails, what earlier ones appended stays in the list.
HRESULT TXGetProxiesFromSafeArray(LONG count, SAFEARRAY** ppArray, JArray<IUnknown*>* proxies) {
  // Nothing to read counts as success, and this is tested before the list, so a null list is
  // accepted with a count of zero.
  if (count == 0 || !ppArray) return S_OK;
  if (!proxies) return E_INVALIDARG;
  RETURN_IF_FAILED(CheckClientArray(count, *ppArray, ClientElements::Objects));
  OwnedInterfaces<IUnknown> elements(static_cast<std::size_t>(count));
  RETURN_IF_FAILED(DropIfFailed(GetValuesFromSafeArray(*ppArray, count, elements.data()), elements));
  HRESULT hr = S_OK;
  for (std::size_t e = 0; e < elements.size(); ++e) {
    IUnknown* element = elements[e];
    if (!element) continue;
    ComPtr<IReferenceProxy> proxy;
    // An element that is not a reference proxy is passed over without an error; so is an empty one
    // above.
    if (FAILED(element->QueryInterface(IID_IReferenceProxy, proxy.put_void())) || !proxy) continue;
    LONG referenced = 0;
    hr = proxy->GetReferencedCount(&referenced);
    if (FAILED(hr)) {
      ReportFailure(hr, kGetProxiesFromSafeArray.At(3929));
      break;
    }
    if (referenced <= 0) continue;
    // The trailing parentheses zero the block. ReleaseAll walks all of it, so slots the host does
    // not fill must be null.
    std::unique_ptr<IUnknown*[]> block(new (std::nothrow) IUnknown*[static_cast<std::size_t>(referenced)]());
    if (!block) {
      hr = ReportFailure(E_POINTER, kGetProxiesFromSafeArray.At(3932));
      break;
    }
    // What the host put in the block and the list did not take is released
    // on every path, a host that throws included.
    IUnknown** objects = block.get();
    // Declared after block and therefore destroyed before it: the pointers are released while
    // their storage still exists.
    const struct ReleaseRest {
      IUnknown** objects;
      LONG count;
      ~ReleaseRest() { ReleaseAll(objects, count); }
    } rest{objects, referenced};
    // Goes in as the room available and comes back as the number of objects written, so referenced
    // keeps the size of the block for the cleanup.
    LONG filled = referenced;
    std::span<IUnknown*> room(objects, static_cast<std::size_t>(referenced));
    hr = DropIfFailed(proxy->GetReferencedObjects(&filled, objects), room);
    if (FAILED(hr)) {
      ReportFailure(hr, kGetProxiesFromSafeArray.At(3936));
      break;
    }
    // A count outside the block is replaced by the block's size: with room for 3, an answer of 5
    // becomes 3. An answer of 2 stands, and a pointer left in the third slot is released by rest.
    if (filled < 0 || filled > referenced) filled = referenced;
    // The list takes the references of what it holds.
    for (LONG i = 0; i < filled && SUCCEEDED(hr); ++i) {
      hr = AppendOwned(proxies, objects[i]);
      // Nulled after a failed append too, because AppendOwned has released the reference by then
      // and rest would release it a second time.
      objects[i] = nullptr;
    }
    if (FAILED(hr)) break;
  }
  return hr;
}

// Makes one proxy for all entities of a tag list. A single entity's moniker is resolved directly;
// several are first joined in a list moniker, in list order. Each step that can fail is reported
// under its own site.
HRESULT JMCreateProxyFromEntityList(TAG_LIST* entities, const KernelTag* owner, IReferenceBinding* binding,
                                    IUnknown* ownerObject, IUnknown** ppProxy) {
  if (!entities || !owner || !binding || !ppProxy || entities->Count() < 1) return E_INVALIDARG;
  *ppProxy = nullptr;
  // Next below walks the list from a cursor, so it is put back to the start whatever the caller
  // did with the list before.
  entities->Reset();
  OwnedMoniker first;
  RETURN_IF_FAILED_AT(
      kProxyFromEntityList.At(3050),
      DropIfFailed(host::CreateEntityMoniker(entities->Next(), *owner, ownerObject, first.put(), 0, 1), first));
  ResolvedMonikerValues resolved;
  if (entities->Count() == 1) {
    RETURN_IF_FAILED_AT(
        kProxyFromEntityList.At(3078),
        DropIfFailed(host::ResolveMoniker(first.Get(), &resolved.first, resolved.second.put()), resolved.second));
  } else {
    OwnedMoniker list;
    PartMoniker firstHandle = first.Get();
    RETURN_IF_FAILED_AT(kProxyFromEntityList.At(3056),
                        DropIfFailed(host::CreateListMoniker(1, &firstHandle, 0, 0, list.put()), list));
    // Starts at 1 because the first entity was already taken by Next above: for three entities the
    // loop runs twice and takes the second and the third.
    for (int i = 1; i < entities->Count(); ++i) {
      OwnedMoniker next;
      RETURN_IF_FAILED_AT(
          kProxyFromEntityList.At(3064),
          DropIfFailed(host::CreateEntityMoniker(entities->Next(), *owner, ownerObject, next.put(), 0, 1), next));
      PartMoniker nextHandle = next.Get();
      RETURN_IF_FAILED_AT(kProxyFromEntityList.At(3067), host::AppendListMoniker(1, &nextHandle, list.Get()));
    }
    RETURN_IF_FAILED_AT(
        kProxyFromEntityList.At(3072),
        DropIfFailed(host::ResolveMoniker(list.Get(), &resolved.first, resolved.second.put()), resolved.second));
  }
  // Monikers that resolve to nothing are not an error: the answer is S_OK with a null proxy, which
  // the caller has to test for.
  if (resolved.first == 0 || !resolved.second) return S_OK;
  ComPtr<IUnknown> proxy;
  const HRESULT hr = DropIfFailed(
      binding->MakeProxy(resolved.first, resolved.second.Get(), proxy.put(), 0, 0, nullptr, nullptr, 0, 0, 0, 0),
      proxy);
  RETURN_IF_FAILED_AT(kProxyFromEntityList.At(3090), hr);
  *ppProxy = proxy.Detach();
  return hr;
}

// The host's answer of a binding that made its proxy with a warning.
constexpr HRESULT kProxyMadeWithWarning = HRESULT_of(0x807B000Du);

// Joins the proxies of several automation objects into one. The first object alone supplies the
// context, and through it the transform and the binding, so the others are taken to belong to the
// same context. These steps run for a single object too, which can therefore fail on them although
// no new proxy is made.
HRESULT API_CreateMultiProxy(LONG count, IDispatch** objects, IUnknown** ppProxy) {
  if (count <= 0 || !objects || !ppProxy) return E_INVALIDARG;
  *ppProxy = nullptr;
  ComPtr<IMultiProxy> firstProxy;
  if (FAILED(QueryNonNull(objects[0], &firstProxy))) return E_FAIL;
  ComPtr<IUnknown> context;
  if (FAILED(DropIfFailed(firstProxy->GetSource(context.put(), 0), context)) || !context) return E_FAIL;

  // The placement of the context and its transform.
  ComPtr<IProfileElement> element;
  RETURN_IF_FAILED_AT(kCreateMultiProxy.At(4234), QueryNonNull(context.Get(), &element));
  ComPtr<IUnknown> placement;
  const HRESULT placed = DropIfFailed(element->GetPlacement(placement.put()), placement);
  RETURN_IF_FAILED_AT(kCreateMultiProxy.At(4237), Delivered(placed, placement.Get()));
  ComPtr<ITransformSource> transformSource;
  RETURN_IF_FAILED_AT(kCreateMultiProxy.At(4240), QueryNonNull(placement.Get(), &transformSource));
  TransformRecord record{};
  // GetTransform takes the address of this pointer and is able to redirect it, so MakeProxy is
  // given transform and not the address of record.
  TransformRecord* transform = &record;
  RETURN_IF_FAILED_AT(kCreateMultiProxy.At(4243), transformSource->GetTransform(&transform));

  // The binding of the context's owner makes the proxy.
  ComPtr<ITagListHolder> holder;
  ComPtr<IReferenceBinding> contextBinding;
  if (FAILED(QueryNonNull(context.Get(), &holder)) || FAILED(QueryNonNull(context.Get(), &contextBinding))) return E_FAIL;
  ComPtr<IUnknown> owner;
  // The context's binding is asked for the owner first; the tag list holder is the second choice,
  // when the binding fails or names none.
  if (FAILED(DropIfFailed(contextBinding->GetOwner(owner.put()), owner)) || !owner) {
    if (FAILED(DropIfFailed(holder->GetOwner(owner.put()), owner)) || !owner) return E_FAIL;
  }
  ComPtr<IReferenceBinding> binding;
  if (FAILED(QueryNonNull(owner.Get(), &binding))) return E_FAIL;

  ComPtr<IUnknown> made;
  if (count < 2) {
    made = objects[0];  // the first object itself
  } else {
    OwnedMoniker list;
    for (LONG i = 0; i < count; ++i) {
      ComPtr<IMultiProxy> proxy;
      if (FAILED(QueryNonNull(objects[i], &proxy))) return E_FAIL;
      OwnedMoniker moniker;
      RETURN_IF_FAILED(DropIfFailed(proxy->GetMoniker(moniker.put(), 0), moniker));
      PartMoniker handle = moniker.Get();
      // The first moniker creates the list and the later ones are appended to it, so the list has
      // the order of the objects array.
      RETURN_IF_FAILED(i == 0 ? DropIfFailed(host::CreateListMoniker(1, &handle, 0, 0, list.put()), list)
                              : host::AppendListMoniker(1, &handle, list.Get()));
    }
    ResolvedMonikerValues resolved;
    RETURN_IF_FAILED(
        DropIfFailed(host::ResolveMoniker(list.Get(), &resolved.first, resolved.second.put()), resolved.second));
    HRESULT hr = binding->MakeProxy(resolved.first, resolved.second.Get(), made.put(), 0, 0, transform,
                                    transformSource.Get(), 0, 0, 0, 0);
    // The binding's warning counts as success (its proxy is made); any other
    // failure hands out nothing. Without a proxy there is nothing to finish.
    if (hr != kProxyMadeWithWarning) hr = DropIfFailed(hr, made);
    // The warning's value 0x807B000D has the failure bit set, so FAILED is true for it and it has
    // to be let through by comparing the value.
    if (FAILED(hr) && hr != kProxyMadeWithWarning) return hr;
    if (!made) return FAILED(hr) ? hr : E_POINTER;
  }
  ComPtr<IMultiProxy> result;
  // A new hr hides the one from MakeProxy: a proxy made with the warning is returned with this
  // query's success code, and the caller does not see the warning.
  const HRESULT hr = QueryNonNull(made.Get(), &result);
  RETURN_IF_FAILED_AT(kCreateMultiProxy.At(4322), hr);
  result->CompleteCreation();
  *ppProxy = made.Detach();
  return hr;
}

// Does the work of API_CreateMultiProxy for a client's safe array. Each element is first turned
// into its internal object, the binding comes straight from the first object's context, and
// MakeProxy gets no transform.
HRESULT CreateMultiProxyFromVariant(LONG count, SAFEARRAY* objects, IUnknown** ppProxy) {
  if (count <= 0 || !objects || !ppProxy) return E_INVALIDARG;
  *ppProxy = nullptr;
  RETURN_IF_FAILED(CheckClientArray(count, objects, ClientElements::Objects));
  UnpackedArray unpacked(VT_DISPATCH, count, E_FAIL);
  if (FAILED(unpacked.Unpack(objects))) return E_FAIL;

  ComPtr<IUnknown> made;
  // One object needs no list or binding: its internal object is handed out as it is, and a missing
  // one is E_FAIL.
  if (count == 1) {
    if (FAILED(DropIfFailed(host::GetInternalObjectFromDispatch(static_cast<IDispatch*>(unpacked[0]), made.put()),
                            made)) ||
        !made)
      return E_FAIL;
    *ppProxy = made.Detach();
    return S_OK;
  }
  OwnedMoniker list;
  // Set in the first pass of the loop and used after it; count is at least 2 here, so that pass
  // always runs.
  ComPtr<IReferenceBinding> binding;
  for (LONG i = 0; i < count; ++i) {
    ComPtr<IUnknown> internal;
    RETURN_IF_FAILED(DropIfFailed(
        host::GetInternalObjectFromDispatch(static_cast<IDispatch*>(unpacked[i]), internal.put()), internal));
    ComPtr<IMultiProxy> proxy;
    if (FAILED(QueryNonNull(internal.Get(), &proxy))) return E_FAIL;
    OwnedMoniker moniker;
    RETURN_IF_FAILED(DropIfFailed(proxy->GetMoniker(moniker.put(), 0), moniker));
    PartMoniker handle = moniker.Get();
    if (i == 0) {
      if (FAILED(DropIfFailed(host::CreateListMoniker2(1, 0, &handle, list.put()), list)) || !list.Get()) return E_FAIL;
      ComPtr<IUnknown> context;
      if (FAILED(DropIfFailed(proxy->GetSource(context.put(), 0), context)) || !context) return E_FAIL;
      if (FAILED(QueryNonNull(context.Get(), &binding))) return E_FAIL;
    } else {
      RETURN_IF_FAILED(host::AppendListMoniker2(1, 0, &handle, list.Get()));
    }
  }
  ResolvedMonikerValues resolved;
  if (FAILED(DropIfFailed(host::ResolveMoniker(list.Get(), &resolved.first, resolved.second.put()), resolved.second)) ||
      !resolved.second)
    return E_FAIL;
  if (FAILED(DropIfFailed(
          binding->MakeProxy(resolved.first, resolved.second.Get(), made.put(), 0, 0, nullptr, nullptr, 0, 0, 0, 0),
          made)) ||
      !made)
    return E_FAIL;
  *ppProxy = made.Detach();
  return S_OK;
}

// Resets each proxy, or transmigrates it when reset is zero. Null entries and objects without
// IProxyMigration are skipped. The first failure ends the loop, and the proxies before it keep
// their change.
HRESULT TXResetOrTransmigrateProxy(LONG count, IUnknown** proxies, BYTE reset) {
  if (!proxies) return S_OK;
  for (LONG i = 0; i < count; ++i) {
    if (!proxies[i]) continue;
    ComPtr<IProxyMigration> migration;
    if (FAILED(proxies[i]->QueryInterface(IID_IProxyMigration, migration.put_void())) || !migration) continue;
    RETURN_IF_FAILED_AT(kResetOrTransmigrate.At(4038), reset ? migration->Reset() : migration->Transmigrate(0, 1, 0));
  }
  return S_OK;
}

// Gives the caller a new[] block of count internal objects, each slot with its own reference. The
// caller has to release the elements and then delete the block, as GetProxyVariantFromDispVariant
// does.
HRESULT GetProxyUnksFromSafeArray(LONG count, SAFEARRAY* objects, IUnknown*** ppProxies) {
  if (!ppProxies) return E_INVALIDARG;
  *ppProxies = nullptr;
  RETURN_IF_FAILED(CheckClientArray(count, objects, ClientElements::Objects));
  const auto n = static_cast<std::size_t>(count);
  std::unique_ptr<IUnknown*[]> block(new (std::nothrow) IUnknown*[n]());
  if (!block) return E_OUTOFMEMORY;
  // Until the caller has the block, what it holds goes with it on every path,
  // a host that throws included.
  struct ReleaseUnlessHandedOut {
    // Held by reference: release() below empties the pointer, which also disarms this destructor.
    // On the other paths it runs before block is destroyed, so the elements are still there to
    // release.
    std::unique_ptr<IUnknown*[]>& block;
    LONG count;
    ~ReleaseUnlessHandedOut() {
      if (block) ReleaseAll(block.get(), count);
    }
  } guard{block, count};
  OwnedInterfaces<IDispatch> dispatches(n);
  HRESULT hr = DropIfFailed(GetValuesFromSafeArray(objects, count, dispatches.data()), dispatches);
  // The first failure ends the conversion; what it left in its place is not
  // the block's.
  for (LONG i = 0; i < count && SUCCEEDED(hr); ++i) {
    IUnknown*& element = block[static_cast<std::size_t>(i)];
    hr = DropIfFailed(host::GetInternalObjectFromDispatch(dispatches[static_cast<std::size_t>(i)], &element), element);
  }
  if (FAILED(hr)) return hr;
  *ppProxies = block.release();
  return hr;
}

// Takes the safe array out of a variant, held directly or by reference, and leaves the conversion
// to GetProxyUnksFromSafeArray, whose ownership rules hold here as well.
HRESULT GetProxyUnksFromDispVariants(LONG count, const VARIANT* objects, IUnknown*** ppProxies) {
  if (!objects || !ppProxies) return E_INVALIDARG;
  // The by-reference flag is masked off so that both forms pass one test: 0x6009, an IDispatch
  // array by reference, becomes 0x2009.
  const VARTYPE base = objects->vt & ~VT_BYREF;
  if (base != (VT_ARRAY | VT_UNKNOWN) && base != (VT_ARRAY | VT_DISPATCH)) return E_INVALIDARG;
  SAFEARRAY* array = nullptr;
  if (objects->vt & VT_BYREF) {
    if (!objects->pparray) return E_INVALIDARG;
    array = *objects->pparray;
  } else {
    array = objects->parray;
  }
  const HRESULT hr = GetProxyUnksFromSafeArray(count, array, ppProxies);
  RETURN_IF_FAILED_AT(kProxyUnksFromDispVariants.At(3437), hr);
  return hr;
}

// Turns a variant of automation objects into a variant holding an array of their internal objects.
// VariantInit does not free earlier contents, so out must not own anything on entry.
HRESULT GetProxyVariantFromDispVariant(LONG count, const VARIANT* objects, VARIANT* out) {
  if (!out) return E_INVALIDARG;
  VariantInit(out);
  // The type is set before anything can fail, so after a failed conversion out is an array variant
  // whose array pointer is null.
  out->vt = VT_ARRAY | VT_UNKNOWN;
  out->parray = nullptr;
  IUnknown** proxies = nullptr;
  RETURN_IF_FAILED_AT(kProxyVariantFromDispVariant.At(3467), GetProxyUnksFromDispVariants(count, objects, &proxies));
  const HRESULT hr = CreateSafeArrayFromValues(count, proxies, VT_UNKNOWN, &out->parray);
  // The block and its references are given back before hr is tested, so a failure to make the
  // array does not leak them.
  ReleaseAll(proxies, count);
  DeleteArrayAndNull(&proxies);
  RETURN_IF_FAILED_AT(kProxyVariantFromDispVariant.At(3474), hr);
  return hr;
}

// Appends one reference for each object, made according to the kind at the same place. Entries
// appended before a failure stay in the list: with kinds 1 and 3, the first is added and the
// second ends the call with E_INVALIDARG.
HRESULT BuildKeyPointReferences(LONG count, IUnknown** objects, const LONG* kinds, JArray<IUnknown*>* list) {
  if (count <= 0) return S_OK;
  if (!objects || !kinds || !list) return E_INVALIDARG;
  HRESULT hr = S_OK;
  for (LONG i = 0; i < count; ++i) {
    IUnknown* object = objects[i];
    if (!object) {
      // A null object keeps its place as a null entry, so list places still match object places;
      // its kind is not looked at.
      RETURN_IF_FAILED(list->Add(nullptr));
      continue;
    }
    IUnknown* reference = nullptr;
    switch (kinds[i]) {
      case 1:
      case 2: hr = host::MakeKeyPointOfKind(object, kinds[i], &reference); break;
      case 4: hr = host::MakeKeyPointKind4(object, &reference); break;
      case 32: hr = host::MakeKeyPointKind32(object, &reference); break;
      default: return E_INVALIDARG;  // a kind no reference is made for ends the list here
    }
    // What a failed maker left in the output is not the list's: the
    // output is read only after a success.
    RETURN_IF_FAILED(hr);
    RETURN_IF_FAILED(AppendOwned(list, reference));
  }
  return hr;
}

namespace {

struct Position {
  double xyz[3];
};

// The position of the point at place `index`: its own, or for a null point
// the three doubles of its place in the coordinates.
HRESULT PositionOf(IUnknown* point, LONG index, const double* coordinates, LONG coordinateCount, Position* out) {
  if (point) {
    ComPtr<IMatrixSource> source;
    if (FAILED(point->QueryInterface(IID_IMatrixSource, source.put_void())) || !source) return E_FAIL;
    return source->GetPosition(out->xyz);
  }
  // Place 2 needs nine values, so a count of 8 fails here. The sum is done in 64 bits so that a
  // large index cannot overflow; once it passes, index * 3 + k fits in a LONG.
  if (!coordinates || index < 0 || (static_cast<long long>(index) + 1) * 3 > coordinateCount) return E_FAIL;
  for (int k = 0; k < 3; ++k) out->xyz[k] = coordinates[index * 3 + k];
  return S_OK;
}

HRESULT PositionsOf(const JArray<IUnknown*>& points, const double* coordinates, LONG coordinateCount,
                    std::vector<Position>* out) {
  // One position for each point, null points included, so an index into the list is also an index
  // into the result.
  out->assign(static_cast<std::size_t>(points.GetSize()), Position{});
  for (LONG i = 0; i < points.GetSize(); ++i)
    RETURN_IF_FAILED(PositionOf(points[i], i, coordinates, coordinateCount, &(*out)[static_cast<std::size_t>(i)]));
  return S_OK;
}

void RemovePoint(JArray<IUnknown*>* points, LONG index) {
  IUnknown* point = (*points)[index];
  // Taken out of the list before the release, so the list at no time holds a pointer whose
  // reference is gone.
  points->RemoveAt(index);
  if (point) point->Release();
}

}  // namespace

// Removes points that lie closer to their neighbour than the system tolerance. Only adjacent
// places are compared. If a position cannot be read, the call fails before the list or kept is
// touched.
HRESULT RemoveCoincidentPoints(JArray<IUnknown*>* points, const double* coordinates, LONG coordinateCount,
                               std::vector<double>* kept) try {
  if (!points) return E_INVALIDARG;
  std::vector<Position> positions;
  RETURN_IF_FAILED(PositionsOf(*points, coordinates, coordinateCount, &positions));
  const double tolerance = host::GetSystemTolerance(nullptr);
  // Places as the list had them on entry: each pair of neighbours is judged
  // there, the points to go are marked, then removed together.
  const LONG count = points->GetSize();
  std::vector<bool> remove(static_cast<std::size_t>(count), false);
  for (LONG i = 1; i < count; ++i) {
    const auto at = static_cast<std::size_t>(i);
    // The later point of a pair goes, except in the last pair, where the earlier one goes so that
    // the end point survives. With positions 0, 0, 5, 5, places 1 and 2 are marked and places 0
    // and 3 remain.
    if (host::PointDistance(positions[at - 1].xyz, positions[at].xyz) < tolerance)
      remove[i == count - 1 ? at - 1 : at] = true;
  }
  if (kept) {
    // Three a remaining place (a place beyond the coordinates: zeros, never read).
    kept->clear();
    // Without coordinates the loop does not run, and kept is left empty.
    for (LONG i = 0; coordinates && i < count; ++i) {
      if (remove[static_cast<std::size_t>(i)]) continue;
      for (LONG k = 0; k < 3; ++k) {
        const long long at = static_cast<long long>(i) * 3 + k;
        kept->push_back(at < coordinateCount ? coordinates[at] : 0.0);
      }
    }
  }
  // From the back, because each removal shifts the places behind it and the marks refer to the
  // places on entry.
  for (LONG i = count - 1; i >= 0; --i)
    if (remove[static_cast<std::size_t>(i)]) RemovePoint(points, i);
  return S_OK;
} catch (const std::bad_alloc&) {
  return E_OUTOFMEMORY;
}

// Removes every repeated position from a contour, adjacent or not, including an end point that
// closes the contour on its start. Points are removed as the work goes on, so a failure part way
// leaves a shortened list.
HRESULT RemoveRedundantContourPoints(JArray<IUnknown*>* points, const double* coordinates,
                                     LONG coordinateCount) try {
  if (!points) return E_INVALIDARG;
  // The coordinates, three per remaining point in list order.
  std::vector<double> copy;
  if (coordinates && coordinateCount > 0) copy.assign(coordinates, coordinates + coordinateCount);
  // Removes a point and its three values together. A null point is located by its place in the
  // coordinates, so the two must shrink in step: removing place 2 erases values 6 to 8.
  auto removeAt = [&](LONG index) {
    RemovePoint(points, index);
    const auto first = static_cast<std::size_t>(index) * 3;
    if (copy.size() >= first + 3) copy.erase(copy.begin() + static_cast<std::ptrdiff_t>(first),
                                             copy.begin() + static_cast<std::ptrdiff_t>(first + 3));
  };
  auto positionsNow = [&](std::vector<Position>* out) {
    return PositionsOf(*points, copy.empty() ? nullptr : copy.data(), static_cast<LONG>(copy.size()), out);
  };

  std::vector<Position> positions;
  if (points->GetSize() >= 2) {
    const LONG last = points->GetSize() - 1;
    Position first{};
    Position end{};
    const double* data = copy.empty() ? nullptr : copy.data();
    RETURN_IF_FAILED(PositionOf((*points)[0], 0, data, static_cast<LONG>(copy.size()), &first));
    RETURN_IF_FAILED(PositionOf((*points)[last], last, data, static_cast<LONG>(copy.size()), &end));
    // A closed contour loses its repeated end here, so that the start point is kept. Left to the
    // loop below, the start would be removed in favour of the end.
    if (host::PointsCoincide(first.xyz, end.xyz)) removeAt(last);
  }
  // Each pass either removes the point at index or moves on, so the loop ends. Positions are read
  // again every time because removals shift the places.
  for (LONG index = 0; index < points->GetSize();) {
    RETURN_IF_FAILED(positionsNow(&positions));
    const LONG count = points->GetSize();
    const auto here = static_cast<std::size_t>(index);
    bool lastCoincides = false;
    std::vector<LONG> later;
    for (LONG j = index + 1; j < count; ++j) {
      if (!host::PointsCoincide(positions[here].xyz, positions[static_cast<std::size_t>(j)].xyz)) continue;
      if (j == count - 1)
        lastCoincides = true;
      else
        later.push_back(j);
    }
    // From the back, so the places of the earlier ones hold.
    for (auto it = later.rbegin(); it != later.rend(); ++it) removeAt(*it);
    // The last point of the list is kept over an earlier twin. For P Q Q R Q at index 1, place 2
    // goes first and then place 1, which leaves P R Q with index 1 now at R.
    if (lastCoincides)
      removeAt(index);  // the point itself goes instead of the last one; the index stays
    else
      ++index;
  }
  return S_OK;
} catch (const std::bad_alloc&) {
  return E_OUTOFMEMORY;
}
