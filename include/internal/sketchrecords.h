// The lists the host's sketch and profile interfaces take by address.
#pragma once

#include "base/jarray.h"
#include "base/jplex.h"

// A growable array of interface pointers (the conversion of elements to
// curves takes one and fills another); its owner releases the elements.
typedef JArray<IUnknown*> JUnknownList;
