// Storage refused to the non-throwing array allocation (the growable lists'
// and the host's arrays go through it; this program replaces it, in
// test_weldbeads.cpp): while a RefusedStorage lives, every request of exactly
// its number of bytes fails, so an adder's list of that size cannot be had.
#pragma once

#include <cstddef>

namespace weldtest {

void RefuseStorageOf(std::size_t bytes);  // 0: nothing refused

class RefusedStorage {
 public:
  explicit RefusedStorage(std::size_t bytes) { RefuseStorageOf(bytes); }
  RefusedStorage(const RefusedStorage&) = delete;
  RefusedStorage& operator=(const RefusedStorage&) = delete;
  ~RefusedStorage() { RefuseStorageOf(0); }
};

}  // namespace weldtest
