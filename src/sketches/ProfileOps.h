// The "Transparent" operations that adding a profile opens and the profile's
// finishing member closes. Automation objects keep no state, so the library
// keeps each open operation here, beside the profile's automation object,
// under the host profile (its controlling IUnknown): a profile's face is
// entered when it is created and leaves when it goes, closing an operation
// still kept for it; an operation kept for a profile without a live face
// would be closed by nobody, so it is not kept. Called on the host's thread
// only, as every member.
#pragma once

#include "framework/blocks/Persist.h"

namespace kept_operations {

// A profile's automation object was created over, or is going from, the host
// profile `outer`. A departing face closes the operation kept for it.
void FaceCreated(IUnknown* outer) noexcept;
void FaceDestroyed(IUnknown* outer) noexcept;

// Keeps the operation for the host profile (its identity IUnknown) until the
// profile takes it. False when the profile has no live automation object:
// the operation is then closed at once (it goes with the caller's copy).
bool Keep(IUnknown* profile, NamedOperation& operation) noexcept;

// The operation kept for the host profile, handed over to the caller (none
// when nothing is kept).
NamedOperation Take(IUnknown* outer) noexcept;

}  // namespace kept_operations
