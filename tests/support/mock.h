// The mock classes of the host's internal interfaces: the build generates,
// per internal interface with a uuid, MockOf<I> with a member class template
// Type (fakes/<file>.h, from idl/internal/<file>.idl), which rig::Mock<I>
// names; a test compiles only the mocks it uses. A fake host object derives
// from it and supplies IUnknown (FakeHostObject<Mock<I>>). A mock of a member
// with more than 15 parameters is <Name>Args, taking them as one std::tuple.
#pragma once

#include "ole/wtypes.h"

namespace rig {

template <class I>
struct MockOf;
template <class I>
using Mock = typename MockOf<I>::template Type<>;

// What a mock's reserved slot does when called: the library never calls one,
// so the test fails; answers E_NOTIMPL.
HRESULT ReservedSlotCalled(const char* interfaceName, int slot);

}  // namespace rig
