// Records and handles that cross the host's reference-proxy interfaces and
// its part-moniker module.
#pragma once

#include "ole/wtypes.h"

class TAG_LIST;  // the host's tag list (host/taglist.h)

// A moniker or list moniker of the part-moniker module: an opaque handle,
// freed with the module's FreeMoniker.
typedef struct PartMonikerHandle* PartMoniker;
// The second of the two values a moniker resolves to: an opaque handle, freed
// with the module's FreeResolvedMoniker.
typedef struct ResolvedMonikerHandle* ResolvedMoniker;
// A parameter record of the part-moniker module (the values a function
// moniker carries to its bind function): an opaque handle, destroyed with the
// module's DestroyParameterRecord.
typedef struct PartParameterHandle* PartParameters;

// A placement transform: fifteen doubles.
struct TransformRecord {
  double values[15];
};
static_assert(sizeof(TransformRecord) == 120, "fifteen doubles");
