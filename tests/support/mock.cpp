#include "mock.h"

#include <gtest/gtest.h>

namespace rig {

HRESULT ReservedSlotCalled(const char* interfaceName, int slot) {
  ADD_FAILURE() << "reserved slot " << slot << " of " << interfaceName << " was called";
  return E_NOTIMPL;
}

}  // namespace rig
