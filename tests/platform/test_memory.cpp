/*
 * Covers the task allocator at its edges (zero, null, shrinking and impossible sizes) and the
 * last-error value, which is kept per thread. Blocks are freed before a test ends, so that the
 * leak checker stays quiet.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <thread>

#include "ole/oleauto.h"

TEST(TaskMemory, ZeroByteAllocationsAreDistinctAndFreeable) {
  void* a = CoTaskMemAlloc(0);
  void* b = CoTaskMemAlloc(0);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_NE(a, b);
  CoTaskMemFree(a);
  CoTaskMemFree(b);
}

TEST(TaskMemory, ReallocKeepsContentsWhenGrowingAndShrinking) {
  auto* p = static_cast<char*>(CoTaskMemAlloc(8));
  ASSERT_NE(p, nullptr);
  // Eight bytes are the seven letters and the terminator.
  std::memcpy(p, "abcdefg", 8);
  p = static_cast<char*>(CoTaskMemRealloc(p, 4096));
  ASSERT_NE(p, nullptr);
  EXPECT_STREQ(p, "abcdefg");
  // Shrinking to 3 bytes cuts off the terminator, so the check below compares bytes and not a
  // string.
  p = static_cast<char*>(CoTaskMemRealloc(p, 3));
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(std::memcmp(p, "abc", 3), 0);
  CoTaskMemFree(p);
}

TEST(TaskMemory, ReallocOfNullAllocatesAndReallocToZeroFrees) {
  void* p = CoTaskMemRealloc(nullptr, 16);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(CoTaskMemRealloc(p, 0), nullptr);  // freed: the leak checker would report it otherwise
  void* q = CoTaskMemRealloc(nullptr, 0);
  EXPECT_NE(q, nullptr);
  CoTaskMemFree(q);
  CoTaskMemFree(nullptr);
}

TEST(TaskMemory, ImpossibleSizesFailWithoutTouchingTheBlock) {
  EXPECT_EQ(CoTaskMemAlloc(~SIZE_T{0}), nullptr);
  EXPECT_EQ(CoTaskMemAlloc(SIZE_T{1} << 62), nullptr);
  // This is 8,589,934,593 bytes, one more than the ceiling.
  EXPECT_EQ(CoTaskMemAlloc((SIZE_T{1} << 33) + 1), nullptr);  // above the 8 GiB ceiling
  auto* p = static_cast<char*>(CoTaskMemAlloc(4));
  ASSERT_NE(p, nullptr);
  std::memcpy(p, "xyz", 4);
  EXPECT_EQ(CoTaskMemRealloc(p, ~SIZE_T{0}), nullptr);
  EXPECT_STREQ(p, "xyz");  // a failed realloc leaves the block alone
  CoTaskMemFree(p);
}

TEST(LastError, IsPerThread) {
  SetLastError(ERROR_INVALID_PARAMETER);
  // Starts at a value other than ERROR_SUCCESS, so the check below proves that the thread stored
  // what it read.
  DWORD seenByOther = 12345;
  std::thread other([&] {
    seenByOther = GetLastError();
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
  });
  // The join has to come before seenByOther is read, since the thread writes it.
  other.join();
  EXPECT_EQ(seenByOther, ERROR_SUCCESS);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  SetLastError(ERROR_SUCCESS);
  EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
}
