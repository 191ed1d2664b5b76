// The growth and storage of the host's growable array.
#include "base/jarray.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <new>

namespace host {

HRESULT JArraySetSize(void** data, LONG* size, LONG* capacity, LONG growBy, LONG newSize, std::size_t elementSize) {
  if (newSize < 0) return E_INVALIDARG;
  if (newSize == 0) {
    JArrayFree(data, size, capacity);
    return S_OK;
  }
  auto* bytes = static_cast<char*>(*data);
  if (newSize <= *capacity) {
    if (newSize > *size)
      std::memset(bytes + static_cast<std::size_t>(*size) * elementSize, 0,
                  static_cast<std::size_t>(newSize - *size) * elementSize);
    *size = newSize;
    return S_OK;
  }
  LONG step = growBy;
  if (step <= 0) step = std::clamp<LONG>(*size / 8, 4, 1024);
  const long long grown = static_cast<long long>(*capacity) + step;
  const LONG newCapacity = static_cast<LONG>(std::max<long long>(std::min<long long>(grown, INT_MAX), newSize));
  auto* fresh = new (std::nothrow) char[static_cast<std::size_t>(newCapacity) * elementSize];
  if (!fresh) return E_OUTOFMEMORY;
  const std::size_t kept = static_cast<std::size_t>(*size) * elementSize;
  if (kept) std::memcpy(fresh, bytes, kept);
  std::memset(fresh + kept, 0, static_cast<std::size_t>(newCapacity) * elementSize - kept);
  delete[] bytes;
  *data = fresh;
  *size = newSize;
  *capacity = newCapacity;
  return S_OK;
}

void JArrayRemoveAt(void* data, LONG* size, LONG index, LONG count, std::size_t elementSize) {
  if (index < 0 || count <= 0 || index >= *size) return;
  count = std::min(count, *size - index);
  auto* bytes = static_cast<char*>(data);
  const LONG after = *size - index - count;
  if (after > 0)
    std::memmove(bytes + static_cast<std::size_t>(index) * elementSize,
                 bytes + static_cast<std::size_t>(index + count) * elementSize,
                 static_cast<std::size_t>(after) * elementSize);
  *size -= count;
  std::memset(bytes + static_cast<std::size_t>(*size) * elementSize, 0, static_cast<std::size_t>(count) * elementSize);
}

void JArrayFree(void** data, LONG* size, LONG* capacity) {
  delete[] static_cast<char*>(*data);
  *data = nullptr;
  *size = 0;
  *capacity = 0;
}

}  // namespace host
