// The host's part utilities, as far as the library reaches them by ordinal.
#pragma once

#include "host/service.h"

namespace host {

// 1024: the object that carries a feature's display style (the feature's
// IFeatureStyleSource, output with one reference). Also called the style
// carrier of a feature.
ZQ_HOST_SERVICE(GetFeatureStyleElement, PartUtility, 1024, HRESULT, (IUnknown * styleSource, IUnknown** element),
                (styleSource, element), E_NOTIMPL)
// 1090 (the stand-in's number; the host's export table numbers it): whether a
// divided part's value is acceptable (the value) -> TRUE or FALSE. Also
// called the divided-part value test.
ZQ_HOST_SERVICE(TestDividedPartValue, PartUtility, 1090, BOOL, (LONG_PTR value), (value), FALSE)

// 3002: a feature's status after it was made or redefined (feature, status
// output). 2752 (0xAC0): a stitched feature's surfaces fell apart into
// separate groups (the boundary-representation module's 32045 lists them).
// Also called the feature status.
ZQ_HOST_SERVICE(GetFeatureStatus, PartUtility, 3002, HRESULT, (IUnknown * feature, LONG* status), (feature, status),
                E_NOTIMPL)

}  // namespace host
