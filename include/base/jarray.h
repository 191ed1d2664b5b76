// The host's growable array, JArray<T> (also called CArray, the growable
// pointer array, or a proxy list when it holds proxies): four fields in
// order, the element storage, the element count, the capacity and the growth
// step, and no virtual table, so the record itself crosses the host's internal
// interfaces; host and library share its allocator, which lives in the host.
//
// Growing to a larger count raises the capacity by the growth step or, when
// the step is 0, by one eighth of the current count clamped to 4..1024, and
// never to less than the count asked for; new elements are zeroed; a count of
// 0 frees the storage. The array never AddRefs or Releases what it holds: the
// owner of interface pointers releases them before the storage goes.
#pragma once

#include <cstddef>
#include <type_traits>

#include "base/hostapi.h"
#include "ole/wtypes.h"

namespace host {
// The growth and the storage of every JArray: element size in bytes.
// E_INVALIDARG for a negative count, E_OUTOFMEMORY when the storage cannot grow.
HOST_API HRESULT JArraySetSize(void** data, LONG* size, LONG* capacity, LONG growBy, LONG newSize,
                               std::size_t elementSize);
HOST_API void JArrayRemoveAt(void* data, LONG* size, LONG index, LONG count, std::size_t elementSize);
HOST_API void JArrayFree(void** data, LONG* size, LONG* capacity);
}  // namespace host

template <class T>
class JArray {
  static_assert(std::is_trivially_copyable_v<T>, "JArray holds plain values: pointers, numbers, records");

 public:
  JArray() = default;
  explicit JArray(LONG growBy) : m_nGrowBy(growBy) {}
  JArray(const JArray&) = delete;
  JArray& operator=(const JArray&) = delete;
  // Moving hands over the storage; the source is left empty.
  JArray(JArray&& other) noexcept { Swap(other); }
  JArray& operator=(JArray&& other) noexcept {
    JArray(static_cast<JArray&&>(other)).Swap(*this);
    return *this;
  }
  ~JArray() { host::JArrayFree(reinterpret_cast<void**>(&m_pData), &m_nSize, &m_nMaxSize); }

  LONG GetSize() const { return m_nSize; }
  LONG GetCapacity() const { return m_nMaxSize; }
  LONG GetGrowBy() const { return m_nGrowBy; }
  T* GetData() const { return m_pData; }
  T& operator[](LONG index) const { return m_pData[index]; }

  // A growth step below 0 keeps the present one.
  HRESULT SetSize(LONG newSize, LONG growBy = -1) {
    if (growBy >= 0) m_nGrowBy = growBy;
    return host::JArraySetSize(reinterpret_cast<void**>(&m_pData), &m_nSize, &m_nMaxSize, m_nGrowBy, newSize,
                               sizeof(T));
  }
  // Appends one element (no AddRef).
  HRESULT Add(T value) {
    const LONG index = m_nSize;
    const HRESULT hr = SetSize(index + 1);
    if (FAILED(hr)) return hr;
    m_pData[index] = value;
    return S_OK;
  }
  // Removes count elements from index on; the rest close up (no Release).
  void RemoveAt(LONG index, LONG count = 1) {
    host::JArrayRemoveAt(m_pData, &m_nSize, index, count, sizeof(T));
  }
  void RemoveAll() { SetSize(0); }
  void Swap(JArray& other) noexcept {
    T* data = m_pData;
    m_pData = other.m_pData;
    other.m_pData = data;
    const LONG size = m_nSize, capacity = m_nMaxSize, growBy = m_nGrowBy;
    m_nSize = other.m_nSize;
    m_nMaxSize = other.m_nMaxSize;
    m_nGrowBy = other.m_nGrowBy;
    other.m_nSize = size;
    other.m_nMaxSize = capacity;
    other.m_nGrowBy = growBy;
  }

 private:
  T* m_pData = nullptr;
  LONG m_nSize = 0;
  LONG m_nMaxSize = 0;
  LONG m_nGrowBy = 0;
};
