// Attribute sets of host objects, through the document engine.
#pragma once

#include "ole/comptr.h"

// Whether the object carries the named attribute set: *pPresent is
// VARIANT_TRUE or VARIANT_FALSE. Any null argument is E_INVALIDARG, reported.
HRESULT TmplDynIsAttributeSetPresent(IUnknown* pObject, LPCOLESTR setName, VARIANT_BOOL* pPresent);

// The object's attribute sets: *ppSets is set to null, then the document
// engine fills it.
HRESULT TmplDynGetAttributeSets(IUnknown* pObject, IDispatch** ppSets);
