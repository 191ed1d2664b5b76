#include "faceedits/ResizeMembers.h"

#include "framework/AutomationUtilities.h"
#include "framework/ReferenceProxies.h"
#include "host/aututil.h"
#include "internal/proxies.h"

namespace resize_members {

namespace {

// The client's count and array checked and unpacked (the elements as
// IUnknown); the check's failure reported, the unpacking's returned as it
// came.
HRESULT ResizeUnpackSelection(LONG count, SAFEARRAY** ppFaces, UnpackedArray* elements, const ReportSite& site) {
  if (!ppFaces) return ReportFailure(E_INVALIDARG, site);
  RETURN_IF_FAILED_AT(site, CheckClientArray(count, *ppFaces, ClientElements::Objects));
  return elements->Unpack(*ppFaces);
}

// An element's reference proxy and how many references it stands for; a
// negative count is E_FAIL. Every failure reported.
HRESULT ResizeProxyOf(IUnknown* element, ComPtr<IReferenceProxy>* proxy, LONG* pCount, const ReportSite& site) {
  RETURN_IF_FAILED_AT(site, QueryNonNull(element, proxy));
  *pCount = 0;
  RETURN_IF_FAILED_AT(site, (*proxy)->GetReferencedCount(pCount));
  if (*pCount < 0) return ReportFailure(E_FAIL, site);
  return S_OK;
}

}  // namespace

HRESULT GatherFaceReferences(LONG count, SAFEARRAY** ppFaces, OwnedList* references, const ReportSite& site) {
  UnpackedArray elements(VT_UNKNOWN, count);
  RETURN_IF_FAILED(ResizeUnpackSelection(count, ppFaces, &elements, site));
  // First pass: how many references in all.
  LONG total = 0;
  for (LONG i = 0; i < count; ++i) {
    ComPtr<IReferenceProxy> proxy;
    LONG n = 0;
    RETURN_IF_FAILED(ResizeProxyOf(elements.Object(i), &proxy, &n, site));
    if (n > 0x7FFFFFFF - total) return ReportFailure(E_FAIL, site);
    total += n;
  }
  if (FAILED((**references).SetSize(total))) return E_OUTOFMEMORY;
  // Second pass: each element's references behind those of the ones before
  // it; a count that no longer fits the list (or a host that fills another
  // number than it was asked) ends the gathering before any write past it.
  LONG filled = 0;
  for (LONG i = 0; i < count; ++i) {
    ComPtr<IReferenceProxy> proxy;
    LONG n = 0;
    RETURN_IF_FAILED(ResizeProxyOf(elements.Object(i), &proxy, &n, site));
    if (n > total - filled) return ReportFailure(E_FAIL, site);
    LONG given = n;
    IUnknown** room = references->data() + filled;
    std::span<IUnknown*> filledRoom(room, static_cast<std::size_t>(n));
    RETURN_IF_FAILED_AT(site, DropIfFailed(proxy->GetReferencedObjects(&given, room), filledRoom));
    if (given != n) return ReportFailure(E_FAIL, site);
    filled += n;
  }
  if (filled != total) return ReportFailure(E_FAIL, site);
  return S_OK;
}

HRESULT CollectFaceReferences(LONG count, SAFEARRAY** ppFaces, OwnedList* references, const ReportSite& site) {
  UnpackedArray elements(VT_UNKNOWN, count);
  RETURN_IF_FAILED(ResizeUnpackSelection(count, ppFaces, &elements, site));
  for (LONG i = 0; i < count; ++i) {
    ComPtr<IReferenceProxy> proxy;
    LONG n = 0;
    RETURN_IF_FAILED(ResizeProxyOf(elements.Object(i), &proxy, &n, site));
    OwnedList copied;
    if (FAILED((*copied).SetSize(n))) return ReportFailure(E_OUTOFMEMORY, site);
    LONG given = n;
    RETURN_IF_FAILED_AT(site, DropIfFailed(proxy->GetReferencedObjects(&given, copied.data()), copied));
    if (given != n) return ReportFailure(E_FAIL, site);
    // The list owns each reference from the moment it holds it.
    for (LONG j = 0; j < n; ++j) {
      IUnknown*& reference = copied[static_cast<std::size_t>(j)];
      if (FAILED((**references).Add(reference))) return ReportFailure(E_OUTOFMEMORY, site);
      reference = nullptr;
    }
  }
  return S_OK;
}

HRESULT HandOutFaceReferences(OwnedList* references, LONG* pCount, SAFEARRAY** ppFaces) {
  const std::size_t n = references->size();
  OwnedInterfaces<IDispatch> dispatches(n);
  for (std::size_t i = 0; i < n; ++i) RETURN_IF_FAILED(GetDispatchFromProxy((*references)[i], &dispatches[i]));
  SafeArrayPtr made;
  RETURN_IF_FAILED(DropIfFailed(PutValuesInSafeArray(static_cast<LONG>(n), dispatches.data(), made.put()), made));
  if (!made.Get()) return E_POINTER;
  if (*ppFaces) SafeArrayDestroy(*ppFaces);
  *ppFaces = made.Detach();
  *pCount = static_cast<LONG>(n);
  return S_OK;
}

}  // namespace resize_members
