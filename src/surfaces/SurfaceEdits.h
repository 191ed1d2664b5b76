// What the surface edits (copy, stitched and parting surfaces, parting
// splits) share beyond the construction-feature layout: handing a feature's
// references out as automation objects, and reading the members of the
// references a client passes in.
#pragma once

#include "framework/Frame.h"
#include "framework/ObjectConversion.h"

// The automation objects of count references (GetDispatchFromProxy each, in
// order; the first failure ends it, unreported) in a new array that replaces
// (and destroys) the one *ppArray held; *pCount written on success only. The
// caller has checked both outputs.
HRESULT HandOutReferences(LONG count, IUnknown* const* references, LONG* pCount, SAFEARRAY** ppArray);

// The members of the reference an object passed in stands for (its
// IReferenceProxy: slot 7 the count, slot 8 the members), appended to the
// list with their references; each failure, a refused IReferenceProxy
// included, is reported at the site.
HRESULT AppendReferenceMembers(IUnknown* object, OwnedList* members, const ReportSite& site);
