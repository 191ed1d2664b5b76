// The member fuzzer's allocation cap (allocation_cap.cpp).
#pragma once

#include <cstddef>

namespace zqfuzz {

// How many allocations of operator new the cap has refused so far.
std::size_t AllocationsRefusedOverTheCap();

}  // namespace zqfuzz
