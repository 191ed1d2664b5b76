// The mock classes of the host's internal interfaces: the build generates one
// explicit specialization rig::Mock<I> per internal interface with a uuid
// (fakes/<file>.h, from idl/internal/<file>.idl). A fake host object derives
// from it and supplies IUnknown (FakeHostObject<Mock<I>>).
#pragma once

#include "ole/wtypes.h"

namespace rig {

template <class I>
class Mock;

// What a mock's reserved slot does when called: the library never calls one,
// so the test fails; answers E_NOTIMPL.
HRESULT ReservedSlotCalled(const char* interfaceName, int slot);

}  // namespace rig
