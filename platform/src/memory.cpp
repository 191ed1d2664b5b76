// Task memory (the COM allocator) and the per-thread last-error value.
//
// Task memory is the malloc family. A request of zero bytes still yields a
// distinct, freeable block. Requests above 8 GiB fail with a null pointer
// without reaching the system allocator: nothing this runtime hands out comes
// near that (a BSTR or a SAFEARRAY data block is at most 4 GiB), so such a
// size is a miscalculation, and failing cleanly beats an allocator abort.
#include <cstdlib>

#include "ole/oleauto.h"

namespace {
constexpr SIZE_T kMaxTaskAlloc = SIZE_T{1} << 33;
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
