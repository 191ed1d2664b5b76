// The member fuzzer's allocation cap, linked into the libFuzzer program and
// into the replay the dev build runs over every input (fuzz_members_replay).
//
// One allocation over 256 MB fails as it fails in the release build, never
// aborting: a member must answer E_OUTOFMEMORY when a host count is too
// large to allocate for (a client's count never gets that far). These
// operator new and delete stand in front of whatever allocator the build has
// (the sanitizer's, or the C library's in a build without one) and enforce
// the cap themselves: a throwing form throws std::bad_alloc, as the release
// build's does, where the sanitizer's own would end the process; a nothrow
// form answers null. (Over the same cap the sanitizer makes malloc answer
// null too: fuzz_members.cpp.) Both forms take their memory from malloc, so
// under them the sanitizer no longer tells new from malloc: a delete of
// malloc's memory, or a free of new's, goes unnoticed. The second replay
// (fuzz_members_replay_sanitizer_operators) links none of this: it runs the
// inputs that need no cap under the sanitizer's own operators, which report
// such a mismatch.
#include "allocation_cap.h"

#include <algorithm>
#include <cstdlib>
#include <new>

namespace {
constexpr std::size_t kMostBytes = std::size_t{256} << 20;
std::size_t refused = 0;

void* Allocate(std::size_t size) noexcept {
  if (size > kMostBytes) {
    ++refused;
    return nullptr;
  }
  return std::malloc(size ? size : 1);
}
void* AllocateAligned(std::size_t size, std::align_val_t align) noexcept {
  if (size > kMostBytes) {
    ++refused;
    return nullptr;
  }
  void* p = nullptr;
  const std::size_t alignment = std::max(static_cast<std::size_t>(align), sizeof(void*));
  return posix_memalign(&p, alignment, size ? size : 1) == 0 ? p : nullptr;
}
}  // namespace

std::size_t zqfuzz::AllocationsRefusedOverTheCap() { return refused; }

void* operator new(std::size_t size) {
  if (void* p = Allocate(size)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return ::operator new(size); }
void* operator new(std::size_t size, std::align_val_t align) {
  if (void* p = AllocateAligned(size, align)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size, std::align_val_t align) { return ::operator new(size, align); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void* operator new(std::size_t size, std::align_val_t align, const std::nothrow_t&) noexcept {
  return AllocateAligned(size, align);
}
void* operator new[](std::size_t size, std::align_val_t align, const std::nothrow_t&) noexcept {
  return AllocateAligned(size, align);
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }
