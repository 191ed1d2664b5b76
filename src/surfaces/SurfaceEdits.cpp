/*
 * Carries object references between host and client. Going out, HandOutReferences converts proxies
 * to IDispatch and leaves the array exchange to HandOutDispatches. Coming in,
 * AppendReferenceMembers has ReadReferencedObjects fetch a reference's members into a temporary
 * block, then moves them to the caller's list.
 */
#include "surfaces/SurfaceEdits.h"

#include <algorithm>

#include "framework/ReferenceProxies.h"
#include "host/aututil.h"
#include "internal/proxies.h"

HRESULT HandOutReferences(LONG count, IUnknown* const* references, LONG* pCount, SAFEARRAY** ppArray) {
  if (count < 0) return E_UNEXPECTED;
  // Owns the converted pointers, so a failure at a later reference releases the earlier ones.
  OwnedInterfaces<IDispatch> objects(static_cast<std::size_t>(count));
  for (LONG i = 0; i < count; ++i)
    RETURN_IF_FAILED(GetDispatchFromProxy(references[i], &objects[static_cast<std::size_t>(i)]));
  return HandOutDispatches(count, objects.data(), pCount, ppArray);
}

HRESULT HandOutDispatches(LONG count, IDispatch* const* objects, LONG* pCount, SAFEARRAY** ppArray) {
  SafeArrayPtr made;
  RETURN_IF_FAILED(DropIfFailed(PutValuesInSafeArray(count, objects, made.put()), made));
  // Destroyed only once the replacement exists; *ppArray must be null or a valid array on entry.
  if (*ppArray) SafeArrayDestroy(*ppArray);
  *ppArray = made.Detach();
  *pCount = count;
  return S_OK;
}

HRESULT ReadReferencedObjects(IReferenceProxy* reference, OwnedList* block, LONG* filled, const ReportSite& site) {
  *filled = 0;
  LONG count = 0;
  RETURN_IF_FAILED_AT(site, reference->GetReferencedCount(&count));
  if (count <= 0) return S_OK;
  OwnedList made(static_cast<std::size_t>(count));
  block->Swap(made);
  *filled = count;
  // filled goes in as the block's capacity and comes back as the host's count.
  RETURN_IF_FAILED_AT(site, DropIfFailed(reference->GetReferencedObjects(filled, block->data()), *block));
  return S_OK;
}

HRESULT AppendReferenceMembers(IUnknown* object, OwnedList* members, const ReportSite& site) {
  ComPtr<IReferenceProxy> reference;
  RETURN_IF_FAILED_AT(site, QueryNonNull(object, &reference));
  OwnedList block;
  LONG filled = 0;
  RETURN_IF_FAILED(ReadReferencedObjects(reference.Get(), &block, &filled, site));
  // The block's own elements go to the list; what the host left null is skipped.
  for (std::size_t i = 0; i < block.size(); ++i) {
    IUnknown*& member = block[i];
    if (!member) continue;
    RETURN_IF_FAILED(members->get()->Add(member));
    // The list now holds this reference; clearing the slot keeps the block from releasing it too.
    member = nullptr;
  }
  return S_OK;
}
