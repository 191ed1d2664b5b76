// The host's part utilities, as far as the library reaches them by ordinal.
#pragma once

#include "host/service.h"

namespace host {

// 1024: the object that carries a feature's display style (the feature's
// IFeatureStyleSource, output with one reference). Also called the style
// carrier of a feature.
ZQ_HOST_SERVICE(GetFeatureStyleElement, PartUtility, 1024, HRESULT, (IUnknown * styleSource, IUnknown** element),
                (styleSource, element), E_NOTIMPL)

}  // namespace host
