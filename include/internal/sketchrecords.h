// The lists the host's sketch and profile interfaces take by address.
#pragma once

#include "host/jarray.h"
#include "host/jplex.h"

// A growable array of interface pointers (the conversion of elements to
// curves takes one and fills another); its owner releases the elements.
typedef JArray<IUnknown*> JUnknownList;
