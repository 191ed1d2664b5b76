// Task memory (the COM allocator) and the per-thread last-error value.
//
// Task memory is the malloc family. A request of zero bytes still yields a
// distinct, freeable block, and requests beyond what any process could hold
// fail with a null pointer instead of reaching the system allocator.
#include <cstdlib>

#include "ole/oleauto.h"

namespace {
// Far beyond any real request, below the point where allocators give up.
constexpr SIZE_T kMaxTaskAlloc = SIZE_T{1} << 39;
thread_local DWORD t_lastError = ERROR_SUCCESS;
}  // namespace

extern "C" LPVOID CoTaskMemAlloc(SIZE_T cb) {
  if (cb > kMaxTaskAlloc) return nullptr;
  return std::malloc(cb == 0 ? 1 : cb);
}

extern "C" LPVOID CoTaskMemRealloc(LPVOID pv, SIZE_T cb) {
  if (pv == nullptr) return CoTaskMemAlloc(cb);
  if (cb == 0) {
    std::free(pv);
    return nullptr;
  }
  if (cb > kMaxTaskAlloc) return nullptr;
  return std::realloc(pv, cb);
}

extern "C" void CoTaskMemFree(LPVOID pv) { std::free(pv); }

extern "C" DWORD GetLastError() { return t_lastError; }

extern "C" void SetLastError(DWORD dwErrCode) { t_lastError = dwErrCode; }
