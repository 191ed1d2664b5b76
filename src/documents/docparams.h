// The VARIANTs of the documents' numbered global parameters. Each document
// has its own table of numbers (where a value lives and its type); reading
// and writing the client's VARIANT is the same in all of them.
#pragma once

#include "framework/frame.h"
#include "ole/comptr.h"

// Stores a parameter's value into the client's VARIANT. value holds the
// parameter's type (VT_R8, VT_I4, VT_I2, VT_BOOL or VT_BSTR) and passes to
// the client (what it holds is the client's afterwards, on every path). A
// VARIANT of exactly that type takes it in place, one of its VT_BYREF form
// through its reference; any other is first changed to the type in place
// (VariantChangeType), a failure reported at the site and returned. A text
// the VARIANT held is freed. A VT_BYREF form without a reference is
// E_INVALIDARG.
HRESULT StoreGlobalParameter(VARIANT* client, VARIANT* value, const ReportSite& site);

// The client's value as a plain VARIANT of the type into *out: a copy of
// exactly that type or of what its VT_BYREF form references, else the value
// changed to the type (VariantChangeType), a failure reported at the site and
// returned.
HRESULT ReadGlobalParameter(const VARIANT& client, VARTYPE type, Variant* out, const ReportSite& site);
