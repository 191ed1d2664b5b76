// What the copied constructions' collection and item share: a client's body
// list turned into the bodies' persistent identifiers, and the optional
// include switches and body list of a body selection gathered into bits and
// identifiers. Both report under their own names (".\src\Cdcpcsts").
#pragma once

#include "framework/Frame.h"
#include "host/taglist.h"
#include "ole/oleauto.h"

namespace curves {

// The include bits of a copied construction.
enum BodyBits : LONG {
  kDesignBody = 0x10,
  kConstructionSolids = 0x20,
  kConstructionSurfaces = 0x40,
  kConstructionCurves = 0x80,
  kConstructionBodies = 0xE0,
  kCopyColours = 0x200,
};

// Appends to *ids the persistent identifiers (the part monikers' 40121) of
// the bodies the first count objects reference: an array (VT_ARRAY of
// objects, checked with CheckClientArray, then unpacked by the part-modelling
// services' 13009) or one object (VT_UNKNOWN, VT_DISPATCH, a count of 1),
// by reference or not. Any other VARIANT, a count the array does not hold or
// a null object is E_INVALIDARG, reported; so is an unpacking without
// objects. An object that is no reference proxy, or whose entities cannot be
// read, is reported and returned; an entity whose class the kernel cannot
// tell is E_FAIL, reported; an entity that is no body is E_INVALIDARG,
// unreported. On failure *ids may hold what came before the failing object:
// callers use it on success only.
HRESULT GetBodyIdsFromVariant(LONG count, const VARIANT& objects, TAG_LIST* ids);

// The client's count against its objects, no host call: what
// GetBodyIdsFromVariant refuses before it reads an object (the same answer,
// reported at the same place). The body members check it before they look up
// their part reference; CheckBodySelectionCount does the same for an optional
// count (missing or below 1: nothing to check).
HRESULT CheckBodyIds(LONG count, const VARIANT& objects);
HRESULT CheckBodySelectionCount(const VARIANT& bodyCount, const VARIANT& bodies);

// A body selection as the client gave it: the include bits asked for and
// those asked against, the listed bodies' identifiers, and whether a body
// count below 1 asked for no listed bodies.
struct BodySelection {
  LONG set = 0;
  LONG cleared = 0;
  TAG_LIST ids;
  bool noBodies = false;
  bool Gathered() const { return set != 0 || cleared != 0 || ids.Count() != 0 || noBodies; }
};

// Gathers a selection from the optional switches (design body, construction
// solids, surfaces, curves: each converted to VT_BOOL into a local, the
// client's VARIANT untouched), the optional body count (VT_I4) and the
// bodies. A missing switch or count is skipped; a count below 1 asks for no
// bodies; otherwise GetBodyIdsFromVariant lists them. A conversion or listing
// that fails is reported and returned: callers then change nothing.
HRESULT GetBodySelectionFromVariants(const VARIANT& designBody, const VARIANT& solids, const VARIANT& surfaces,
                                     const VARIANT& curves, const VARIANT& bodyCount, const VARIANT& bodies,
                                     BodySelection* selection);

// Converts a client's VARIANT into a local VARIANT_BOOL (the client's
// VARIANT untouched): the conversion's failure is returned.
HRESULT ToBool(const VARIANT& given, bool* value);

}  // namespace curves
