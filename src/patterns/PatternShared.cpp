/*
 * Turns occurrence numbers, copied entities and host arrays between the client's form and the
 * host's for the pattern classes and the copies of geometry. Occurrences count from 1 on the
 * client's side, so the code here shifts them or encodes them by row and column before a host
 * call, and shifts a returned index back. Entities travel two ways: client objects become checked
 * internal objects in an owned list, and listed proxies become an array of IDispatch. Results are
 * gathered in local owners first, so a failure midway leaves the caller's array alone.
 */
#include "patterns/PatternShared.h"

#include <limits>

#include "framework/AutomationUtilities.h"
#include "framework/blocks/ObjectArrays.h"
#include "host/aututil.h"
#include "host/fwautomation.h"
#include "host/kernel.h"
#include "host/partreference.h"
#include "host/taglist.h"
#include "internal/proxies.h"
#include "internal/sketches.h"

namespace patterns {

namespace {

// The design-body check reports under its own name.
constexpr SourceFile kCopyGeometryPath{".\\src\\patterncopygeometry", nullptr};
const Worker kDesignBodyCheck{&kCopyGeometryPath, "ProxyIsNotDesignBody"};

// The kernel's class of a body, and the flag of the design body among a
// reference owner's body flags.
constexpr int kBodyClass = 5006;
constexpr LONG kDesignBodyFlag = 0x10000;

}  // namespace

// With perRow 4, occurrence 7 has index 6, so column 2 and row 1, giving 0x00020001. The position
// is written only on success.
HRESULT EncodeOccurrence(LONG occurrence, LONG perRow, LONG* position) {
  if (perRow <= 0) return E_FAIL;
  const LONG index = occurrence - 1;
  // Both parts are cut to 16 bits so that a large row cannot spill into the column's half. Working
  // in ULONG keeps the shift well defined for a column of 0x8000 or more.
  const ULONG column = static_cast<ULONG>(index % perRow) & 0xFFFF;
  const ULONG row = static_cast<ULONG>(index / perRow) & 0xFFFF;
  *position = static_cast<LONG>((column << 16) | row);
  return S_OK;
}

HRESULT OccurrencePositionFromProfile(IUnknown* profile, LONG occurrence, LONG* position, const ReportSite& site) {
  ComPtr<IProfileInternal> profileInternal;
  RETURN_IF_FAILED(QueryNonNull(profile, &profileInternal));
  ComPtr<IPatternElementCollection> elements;
  RETURN_IF_FAILED(FetchAs(profileInternal.Get(), &IProfileInternal::GetObject27, &elements));
  VARIANT first;
  VariantInit(&first);
  first.vt = VT_I2;
  first.iVal = 1;
  ComPtr<IUnknown> elementObject;
  // A failed lookup counts the same as a missing element: the position falls back to the plain
  // zero-based index, without row and column, and the call succeeds.
  if (FAILED(DropIfFailed(elements->GetElement(first, elementObject.put()), elementObject)) || !elementObject) {
    *position = occurrence - 1;
    return S_OK;
  }
  ComPtr<IPatternElement> element;
  RETURN_IF_FAILED(QueryNonNull(elementObject.Get(), &element));
  LONG perRow = 0;
  RETURN_IF_FAILED_AT(site, element->GetRowLength(&perRow));
  RETURN_IF_FAILED_AT(site, EncodeOccurrence(occurrence, perRow, position));
  return S_OK;
}

HRESULT OccurrenceFacesOrEdgesAt(IUnknown* outer, LONG queryKind, LONG position, LONG type, IDispatch** ppResult,
                                 const ReportSite& site) {
  ComPtr<IPatternFeatureInternal> pattern;
  RETURN_IF_FAILED(QueryNonNull(outer, &pattern));
  ComPtr<IUnknown> result;
  RETURN_IF_FAILED(DropIfFailed(
      pattern->GetOccurrenceFacesOrEdges(queryKind, position, type, 0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, result.put()),
      result));
  return DispatchDirect(result.Get(), ppResult, site);
}

// Walks the kernel entities of the proxy and stops at the first design body with E_INVALIDARG. A
// proxy that yields no body at all passes.
HRESULT ProxyIsNotDesignBody(IUnknown* entity) {
  const ReportSite site = kDesignBodyCheck.At(kUnstatedLine);
  if (!entity) return ReportFailure(E_INVALIDARG, site);
  ComPtr<IMultiProxy> proxy;
  RETURN_IF_FAILED_AT(site, QueryNonNull(entity, &proxy));
  TAG_LIST tags;
  RETURN_IF_FAILED_AT(site, proxy->GetEntities(&tags, 0, 0));
  ComPtr<IUnknown> model;
  HRESULT result = DropIfFailed(proxy->GetModel(model.put()), model);
  RETURN_IF_FAILED_AT(site, result);
  // The flags are read through the model, so a success that brings no model cannot be checked and
  // fails.
  if (!model) return ReportFailure(E_POINTER, site);
  for (int i = 0; i < tags.Count(); ++i) {
    const KernelTag tag = tags.At(i);
    int entityClass = 0;
    // A tag whose class query fails is skipped like an entity of another class; only bodies go on
    // to the flag test.
    if (VX_ENTITY_ask_class(tag, &entityClass) != 0 || entityClass != kBodyClass) continue;
    LONG flags = 0;
    result = host::GetReferenceBodyFlags(model.Get(), tag, &flags);
    // A body whose flags cannot be read never passes as another body.
    RETURN_IF_FAILED_AT(site, result);
    if (flags & kDesignBodyFlag) return ReportFailure(E_INVALIDARG, site);
  }
  return result;
}

// Entities are converted, checked and added one at a time, so a failure at the third leaves the
// first two in the caller's list.
HRESULT CollectEntities(LONG count, SAFEARRAY* entities, OwnedList* list) {
  OwnedInterfaces<IDispatch> objects(static_cast<std::size_t>(count));
  RETURN_IF_FAILED(DropIfFailed(GetValuesFromSafeArray(entities, count, objects.data()), objects));
  for (LONG i = 0; i < count; ++i) {
    ComPtr<IUnknown> internal;
    RETURN_IF_FAILED(DropIfFailed(host::GetInternalObjectFromDispatch(objects[i], internal.put()), internal));
    RETURN_IF_FAILED(ProxyIsNotDesignBody(internal.Get()));
    RETURN_IF_FAILED(list->get()->Add(internal.Get()));
    // The list now holds this reference, so the local pointer must let go without releasing it.
    // Doing so only after Add succeeded means a failed Add still releases it here.
    internal.Detach();
  }
  return S_OK;
}

HRESULT HandOutEntityReferences(OwnedList& references, LONG* pCount, SAFEARRAY** ppEntities) {
  const LONG count = static_cast<LONG>(references.size());
  OwnedInterfaces<IDispatch> objects(references.size());
  // All proxies are converted before the array is built; one that fails ends the call with both
  // outputs unchanged.
  for (LONG i = 0; i < count; ++i) RETURN_IF_FAILED(GetDispatchFromProxy(references[i], &objects[i]));
  SafeArrayPtr made;
  RETURN_IF_FAILED(DropIfFailed(PutValuesInSafeArray(count, objects.data(), made.put()), made));
  // The array the caller's holder held is replaced, not lost.
  if (*ppEntities) SafeArrayDestroy(*ppEntities);
  *ppEntities = made.Detach();
  *pCount = count;
  return S_OK;
}

HRESULT ReferencedObjectsOf(LONG count, SAFEARRAY* entities, OwnedList* objects) {
  UnpackedArray unpacked(VT_DISPATCH, count);
  RETURN_IF_FAILED(unpacked.Unpack(entities));
  for (LONG i = 0; i < count; ++i) {
    ComPtr<IReferenceProxy> proxy;
    RETURN_IF_FAILED(QueryNonNull(unpacked.Object(i), &proxy));
    LONG referenced = 0;
    RETURN_IF_FAILED(ReadHostCount(proxy.Get(), &IReferenceProxy::GetReferencedCount, &referenced));
    // A reference that stands for nothing adds nothing and is no error.
    if (referenced == 0) continue;
    OwnedList block(static_cast<std::size_t>(referenced));
    // The count goes in as the size of the block and comes back as the number filled, which must
    // still agree.
    LONG filled = referenced;
    RETURN_IF_FAILED(DropIfFailed(proxy->GetReferencedObjects(&filled, block.data()), block));
    if (filled != referenced) return E_FAIL;
    for (LONG j = 0; j < referenced; ++j) {
      RETURN_IF_FAILED(objects->get()->Add(block[j]));
      // The object now belongs to the caller's list. Clearing the slot keeps the block from
      // releasing it a second time when it goes out of scope.
      block[j] = nullptr;
    }
  }
  return S_OK;
}

HRESULT HandOutInputFeatures(IPatternFeatureInternal* pattern, SAFEARRAY** ppFeatures) {
  if (!pattern || !ppFeatures) return E_INVALIDARG;
  SafeArrayPtr features;
  RETURN_IF_FAILED(DropIfFailed(pattern->GetInputFeatures(features.put()), features));
  if (!features.Get()) return E_POINTER;
  LONG count = 0;
  RETURN_IF_FAILED(pattern->GetInputFeatureCount(&count));
  // The client's member has no count output, so the delivered count is taken here and dropped.
  LONG delivered = 0;
  return HandOutHostObjects(count, features.Detach(), EmptyHostList::ThroughHelpers, &delivered, ppFeatures);
}

// Occurrence 1 asks the host for number 0. The element count comes from the array's own bounds: 0
// to 4 gives 5, and 0 to -1 gives an empty list, which is accepted.
HRESULT HandOutOccurrenceObjects(IPatternFeatureInternal* pattern, LONG occurrence, SAFEARRAY** ppObjects) {
  if (!pattern || !ppObjects || occurrence < 1) return E_INVALIDARG;
  SafeArrayPtr objects;
  RETURN_IF_FAILED(DropIfFailed(pattern->GetOccurrenceObjects(occurrence - 1, objects.put()), objects));
  if (!objects.Get()) return E_POINTER;
  LONG lower = 0, upper = -1;
  RETURN_IF_FAILED(SafeArrayGetLBound(objects.Get(), 1, &lower));
  RETURN_IF_FAILED(SafeArrayGetUBound(objects.Get(), 1, &upper));
  // Counted wide: bounds whose count no LONG holds (an upper bound that
  // wrapped) are a bad count of the host's.
  const long long count = static_cast<long long>(upper) - lower + 1;
  if (count < 0 || count > std::numeric_limits<LONG>::max()) return E_UNEXPECTED;
  LONG delivered = 0;
  return HandOutHostObjects(static_cast<LONG>(count), objects.Detach(), EmptyHostList::ThroughHelpers, &delivered,
                            ppObjects);
}

HRESULT HandOutOccurrenceIndex(IPatternFeatureInternal* pattern, IUnknown* object, LONG* pOccurrence) {
  if (!pattern || !pOccurrence) return E_INVALIDARG;
  LONG index = 0;
  RETURN_IF_FAILED(pattern->GetOccurrenceIndex(object, &index));
  // Tested before the addition because adding 1 to the largest LONG would overflow. A host index
  // of 0 becomes occurrence 1.
  if (index == std::numeric_limits<LONG>::max()) return E_UNEXPECTED;
  *pOccurrence = index + 1;
  return S_OK;
}

}  // namespace patterns
