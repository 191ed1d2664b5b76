// Handing host objects to automation clients: an internal object reaches the
// caller as its IDispatch (the host answers with the object's automation face).
#pragma once

#include "frame.h"

// Queries the object for IDispatch into a local and stores it in *ppOut (one
// reference) only on success: a failed query leaves *ppOut as it was and is
// reported at the site. A null object is E_POINTER.
HRESULT DispatchOnSuccess(IUnknown* object, IDispatch** ppOut, const ReportSite& site);

// Queries the object for IDispatch straight into *ppOut: a failed query
// leaves it null. Reported at the site; a null object is E_POINTER.
HRESULT DispatchDirect(IUnknown* object, IDispatch** ppOut, const ReportSite& site);
