// The host's growable array, JArray<T> (also called CArray, or the growable
// pointer array): four fields in order, the element storage, the element
// count, the capacity and the growth step, and no virtual table, so the
// record itself crosses the host's internal interfaces.
//
// Growing to a larger count raises the capacity by the growth step or, when
// the step is 0, by one eighth of the current count clamped to 4..1024, and
// never to less than the count asked for; new elements are zeroed; a count of
// 0 frees the storage. The array never AddRefs or Releases what it holds: the
// owner of interface pointers releases them before the storage goes.
#pragma once

#include <cstddef>
#include <new>
#include <type_traits>

#include "ole/wtypes.h"

template <class T>
class JArray {
  static_assert(std::is_trivially_copyable_v<T>, "JArray holds plain values: pointers, numbers, records");

 public:
  JArray() = default;
  explicit JArray(LONG growBy) : m_nGrowBy(growBy) {}
  JArray(const JArray&) = delete;
  JArray& operator=(const JArray&) = delete;
  ~JArray() { delete[] m_pData; }

  LONG GetSize() const { return m_nSize; }
  LONG GetCapacity() const { return m_nMaxSize; }
  T* GetData() const { return m_pData; }
  T& operator[](LONG index) const { return m_pData[index]; }

  // A growth step below 0 keeps the present one. E_INVALIDARG for a negative
  // count, E_OUTOFMEMORY when the storage cannot grow.
  HRESULT SetSize(LONG newSize, LONG growBy = -1) {
    if (growBy >= 0) m_nGrowBy = growBy;
    if (newSize < 0) return E_INVALIDARG;
    if (newSize == 0) {
      delete[] m_pData;
      m_pData = nullptr;
      m_nSize = m_nMaxSize = 0;
      return S_OK;
    }
    if (newSize > m_nMaxSize) {
      LONG step = m_nGrowBy;
      if (step == 0) step = m_nSize / 8 < 4 ? 4 : (m_nSize / 8 > 1024 ? 1024 : m_nSize / 8);
      const LONG capacity = m_nMaxSize + step < newSize ? newSize : m_nMaxSize + step;
      T* grown = new (std::nothrow) T[static_cast<std::size_t>(capacity)]();
      if (!grown) return E_OUTOFMEMORY;
      for (LONG i = 0; i < m_nSize; ++i) grown[i] = m_pData[i];
      delete[] m_pData;
      m_pData = grown;
      m_nMaxSize = capacity;
    }
    for (LONG i = m_nSize; i < newSize; ++i) m_pData[i] = T();
    m_nSize = newSize;
    return S_OK;
  }
  // Appends one element (no AddRef).
  HRESULT Add(T value) {
    const LONG index = m_nSize;
    const HRESULT hr = SetSize(index + 1);
    if (FAILED(hr)) return hr;
    m_pData[index] = value;
    return S_OK;
  }
  void RemoveAll() { SetSize(0); }

 private:
  T* m_pData = nullptr;
  LONG m_nSize = 0;
  LONG m_nMaxSize = 0;
  LONG m_nGrowBy = 0;
};
