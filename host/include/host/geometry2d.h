// The host's two-dimensional geometry module, as far as the library reaches it
// by ordinal: the buffers of the ANSI texts that attribute value records hold.
#pragma once

#include "host/service.h"

namespace host {

// 204: a buffer of the given size for the text of a value record; null when
// none can be had. Also called the record-text allocator.
ZQ_HOST_SERVICE(AllocateRecordText, Geometry2d, 204, char*, (SIZE_T size), (size), nullptr)
// 205: frees a buffer that ordinal 204 gave. Also called the buffer-free service.
ZQ_HOST_SERVICE(FreeRecordText, Geometry2d, 205, void, (void* buffer), (buffer), void())

}  // namespace host
