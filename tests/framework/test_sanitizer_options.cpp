// The sanitizers' options every test program runs with: a read of a stack
// frame after its function returned is reported and ends the run, so a test
// that leaves something holding an object of its body's stack fails rather
// than passing by luck of the stack.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZQ_UNDER_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define ZQ_UNDER_ASAN 1
#endif

namespace {

#if defined(ZQ_UNDER_ASAN)
// Where a local of a frame that has returned lived, kept as a number.
std::uintptr_t g_returnedFrame = 0;

[[gnu::noinline]] void LeaveAFrame() {
  volatile int local = 42;
  g_returnedFrame = reinterpret_cast<std::uintptr_t>(&local);
  std::printf("%d", local);
}

[[gnu::noinline]] int ReadTheReturnedFrame() { return *reinterpret_cast<volatile int*>(g_returnedFrame); }
#endif

TEST(SanitizerOptions, AFrameReadAfterItsFunctionReturnedIsReported) {
#if defined(ZQ_UNDER_ASAN)
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(
      {
        LeaveAFrame();
        std::printf("%d", ReadTheReturnedFrame());
      },
      "stack-use-after-return")
      << "run under ctest (its ASAN_OPTIONS ask for detect_stack_use_after_return=1)";
#else
  GTEST_SKIP() << "built without AddressSanitizer";
#endif
}

}  // namespace
