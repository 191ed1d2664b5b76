// The host's two-dimensional geometry module, as far as the library reaches it
// by ordinal: the buffers of the ANSI texts that attribute value records hold.
#pragma once

#include "host/ordinals.h"

namespace host {

// 204: a buffer of the given size for the text of a value record; null when
// none can be had.
ZQ_HOST_ORDINAL(Geometry2d, 204, char*, (SIZE_T size), nullptr);
// 205: frees a buffer that ordinal 204 gave.
ZQ_HOST_ORDINAL(Geometry2d, 205, void, (void* buffer), void());

}  // namespace host
