// What the stand-in's own unpackers share of the SAFEARRAY helpers.
#pragma once

#include "ole/comptr.h"

namespace host {
namespace aututil {
// Checks a one-dimensional array and a count within its elements, and gives
// its element type: E_INVALIDARG for a null array, another dimension count or
// a count below 0 or beyond the elements; DISP_E_TYPEMISMATCH for an element
// type the helpers do not read or an element size that is not the type's.
HRESULT LocateElements(SAFEARRAY* array, LONG count, VARTYPE* type);
// Reads the first count objects (as IUnknown, or asked for IDispatch) into
// values, each referenced; on failure none is left.
HRESULT ReadObjects(SAFEARRAY* array, LONG count, bool wantDispatch, void** values);
}  // namespace aututil
}  // namespace host
