// What the surface edits (copy, stitched and parting surfaces, parting
// splits) share beyond the construction-feature layout: handing a feature's
// references out as automation objects, and reading the members of the
// references a client passes in.
#pragma once

#include "framework/Frame.h"
#include "framework/ObjectConversion.h"

struct IReferenceProxy;

// Objects handed to a client: their IDispatch pointers (count, in order) in a
// new array that replaces (and destroys) the one *ppArray held, the count in
// *pCount; both written on success only.
HRESULT HandOutDispatches(LONG count, IDispatch* const* objects, LONG* pCount, SAFEARRAY** ppArray);

// The references a host list of the two-call form gives (the slot with a null
// array gives the count, then with an array of that many fills it, one
// reference an element) into *references, made with that many. A negative
// count is E_UNEXPECTED.
template <class I>
HRESULT ReadCountedReferences(I* own, HRESULT (STDMETHODCALLTYPE I::*read)(LONG*, IUnknown**),
                              OwnedList* references) {
  LONG count = 0;
  RETURN_IF_FAILED((own->*read)(&count, nullptr));
  if (count < 0) return E_UNEXPECTED;
  OwnedList filled(static_cast<std::size_t>(count));
  if (count > 0) {
    LONG given = count;
    RETURN_IF_FAILED(DropIfFailed((own->*read)(&given, filled.data()), filled));
  }
  references->Swap(filled);
  return S_OK;
}

// The automation objects of count references (GetDispatchFromProxy each, in
// order; the first failure ends it, unreported) in a new array that replaces
// (and destroys) the one *ppArray held; *pCount written on success only. The
// caller has checked both outputs.
HRESULT HandOutReferences(LONG count, IUnknown* const* references, LONG* pCount, SAFEARRAY** ppArray);

// The members a reference holds (slot 7 their count, slot 8 the members)
// into *block, made empty by the caller: an array of that count for the host
// to fill, the host's own count of those it filled in *filled (0 and an
// empty block for a count of 0 or less). Each failure is reported at the
// site; what the host filled stays in the block for its owner to release.
HRESULT ReadReferencedObjects(IReferenceProxy* reference, OwnedList* block, LONG* filled, const ReportSite& site);

// The members of the reference an object passed in stands for (its
// IReferenceProxy: slot 7 the count, slot 8 the members), appended to the
// list with their references; each failure, a refused IReferenceProxy
// included, is reported at the site.
HRESULT AppendReferenceMembers(IUnknown* object, OwnedList* members, const ReportSite& site);
