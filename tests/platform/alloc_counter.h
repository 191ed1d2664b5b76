// Counts heap allocations of the whole process (malloc, calloc, realloc and
// so operator new) while a Counting scope is alive, and the largest one.
// Under AddressSanitizer the sanitizer's allocation hooks count; otherwise
// the program's own malloc family counts and forwards to the C library's
// allocator. One allocation larger than kLargestAllowed fails (null, or
// AddressSanitizer's report for operator new) instead of taking the
// machine's memory: a test of a count that reaches an allocation unchecked
// fails and nothing else suffers. Include it in one source file of a test
// program only.
#pragma once

#include <atomic>
#include <cstddef>

namespace zqalloc {
inline constexpr std::size_t kLargestAllowed = std::size_t{1} << 30;
inline std::atomic<bool> g_counting{false};
inline std::atomic<long> g_allocations{0};
inline std::atomic<std::size_t> g_largest{0};
inline void Count(std::size_t size) {
  if (!g_counting.load(std::memory_order_relaxed)) return;
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  std::size_t largest = g_largest.load(std::memory_order_relaxed);
  while (size > largest && !g_largest.compare_exchange_weak(largest, size, std::memory_order_relaxed)) {
  }
}
}  // namespace zqalloc

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZQ_ALLOC_UNDER_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define ZQ_ALLOC_UNDER_ASAN 1
#endif

#if defined(ZQ_ALLOC_UNDER_ASAN)
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*)(const volatile void*, std::size_t),
                                                         void (*)(const volatile void*));
// kLargestAllowed, in MiB.
extern "C" const char* __asan_default_options() { return "allocator_may_return_null=1:max_allocation_size_mb=1024"; }
namespace zqalloc {
inline void OnMalloc(const volatile void*, std::size_t size) { Count(size); }
inline void OnFree(const volatile void*) {}
// The hooks cannot be removed once installed: install them once.
inline bool Ready() {
  static const bool installed = __sanitizer_install_malloc_and_free_hooks(&OnMalloc, &OnFree) != 0;
  return installed;
}
}  // namespace zqalloc
#else
extern "C" {
void* __libc_malloc(std::size_t);
void* __libc_calloc(std::size_t, std::size_t);
void* __libc_realloc(void*, std::size_t);
void* malloc(std::size_t n) {
  zqalloc::Count(n);
  return n > zqalloc::kLargestAllowed ? nullptr : __libc_malloc(n);
}
void* calloc(std::size_t n, std::size_t size) {
  zqalloc::Count(n * size);
  return size && n > zqalloc::kLargestAllowed / size ? nullptr : __libc_calloc(n, size);
}
void* realloc(void* p, std::size_t n) {
  zqalloc::Count(n);
  return n > zqalloc::kLargestAllowed ? nullptr : __libc_realloc(p, n);
}
}
namespace zqalloc {
inline bool Ready() { return true; }
}  // namespace zqalloc
#endif

namespace zqalloc {
// Allocations made while the scope is alive; not nestable.
class Counting {
 public:
  Counting() {
    g_allocations = 0;
    g_largest = 0;
    g_counting = true;
  }
  ~Counting() { g_counting = false; }
  Counting(const Counting&) = delete;
  Counting& operator=(const Counting&) = delete;
  long Count() const { return g_allocations.load(); }
  // The largest allocation that succeeded in the scope, in bytes.
  std::size_t Largest() const { return g_largest.load(); }
};
}  // namespace zqalloc
