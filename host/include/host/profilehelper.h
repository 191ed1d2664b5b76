// The host's profile-helper module: operations of a profile's helper object
// on one element of the profile.
#pragma once

#include "host/service.h"

namespace host {

// 1022: applies the helper to an element (helper, element).
ZQ_HOST_SERVICE(ApplyProfileHelper, ProfileHelper, 1022, HRESULT, (IUnknown * helper, IUnknown* element),
                (helper, element), E_NOTIMPL)
// 1023: asks the helper about an element (helper, element, flag output:
// non-zero for yes).
ZQ_HOST_SERVICE(QueryProfileHelper, ProfileHelper, 1023, HRESULT, (IUnknown * helper, IUnknown* element, LONG* flag),
                (helper, element, flag), E_NOTIMPL)

}  // namespace host
