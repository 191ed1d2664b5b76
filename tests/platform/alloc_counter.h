// Counts heap allocations of the whole process (malloc, calloc, realloc and
// so operator new) while a Counting scope is alive. Under AddressSanitizer
// the sanitizer's allocation hooks count; otherwise the program's own
// malloc family counts and forwards to the C library's allocator. Include it
// in one source file of a test program only.
#pragma once

#include <atomic>
#include <cstddef>

namespace zqalloc {
inline std::atomic<bool> g_counting{false};
inline std::atomic<long> g_allocations{0};
inline void Count() {
  if (g_counting.load(std::memory_order_relaxed)) g_allocations.fetch_add(1, std::memory_order_relaxed);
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
namespace zqalloc {
inline void OnMalloc(const volatile void*, std::size_t) { Count(); }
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
  zqalloc::Count();
  return __libc_malloc(n);
}
void* calloc(std::size_t n, std::size_t size) {
  zqalloc::Count();
  return __libc_calloc(n, size);
}
void* realloc(void* p, std::size_t n) {
  zqalloc::Count();
  return __libc_realloc(p, n);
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
    g_counting = true;
  }
  ~Counting() { g_counting = false; }
  Counting(const Counting&) = delete;
  Counting& operator=(const Counting&) = delete;
  long Count() const { return g_allocations.load(); }
};
}  // namespace zqalloc
