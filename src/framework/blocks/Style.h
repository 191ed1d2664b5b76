// The style setter of objects that carry a host style (sketches, reference
// planes, coordinate systems).
#pragma once

#include "framework/Aggregate.h"

// Gives the outer object the host style behind the client's style object
// (through the document's automation-object map), or no style for Nothing.
// Called from members only.
HRESULT SetElementStyle(const AggregatableBase& self, IDispatch* style);
