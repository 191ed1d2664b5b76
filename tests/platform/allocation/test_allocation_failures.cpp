// The runtime's exported functions when an allocation fails: no exception
// leaves them. This program replaces the plain and the non-throwing operator
// new (over malloc, with the deletes that free what they give) so that a test
// can make the next allocations fail: the plain form throws std::bad_alloc,
// the non-throwing one answers null.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "ole/oleauto.h"

namespace {
std::atomic<int> g_failAllocations{0};

void* Allocate(std::size_t size) noexcept {
  int left = g_failAllocations.load();
  while (left > 0)
    if (g_failAllocations.compare_exchange_weak(left, left - 1)) return nullptr;
  return std::malloc(size ? size : 1);
}
}  // namespace

void* operator new(std::size_t size) {
  if (void* p = Allocate(size)) return p;
  throw std::bad_alloc();
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }

namespace {

// Allocations fail only inside the test that asks for it.
class AllocationFailure : public ::testing::Test {
 protected:
  void TearDown() override { g_failAllocations = 0; }
};

// The path is held while the file is looked at: a path too long for the
// string's own room needs an allocation, and when it fails the answer is
// E_OUTOFMEMORY with the class untouched. The next call, with memory, finds
// no such file.
TEST_F(AllocationFailure, GetClassFileAnswersOutOfMemory) {
  const OLECHAR* path = u"/tmp/zq-no-such-directory/no-such-compound-file.par";
  CLSID found{};
  found.Data1 = 0x1234;
  HRESULT hr = S_OK;
  g_failAllocations = 1;
  EXPECT_NO_THROW(hr = GetClassFile(path, &found));
  EXPECT_EQ(0, g_failAllocations.load()) << "no allocation was made";
  EXPECT_EQ(E_OUTOFMEMORY, hr);
  EXPECT_EQ(0x1234u, found.Data1);
  EXPECT_EQ(MK_E_CANTOPENFILE, GetClassFile(path, &found));
}

}  // namespace
