// The host's layer module, as far as the documents reach it by ordinal.
#pragma once

#include "host/service.h"

namespace host {

// 6: the layers object of a document (document, output).
ZQ_HOST_SERVICE(GetLayers, Layer, 6, HRESULT, (IUnknown * document, IUnknown** layers), (document, layers), E_NOTIMPL)

}  // namespace host
