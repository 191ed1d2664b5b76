// SAFEARRAY: a self-describing, bounds-checked array of automation values.
//
// Descriptor layout. Every descriptor is allocated with a 16-byte header in
// front of it that carries the element type:
//   FADF_HAVEVARTYPE  the VARTYPE in the 4 bytes right before the descriptor
//   FADF_HAVEIID      the interface identifier in the 16 bytes before it
// rgsabound runs in reverse order of the dimensions: rgsabound[cDims-1] is
// dimension 1 (the leftmost, passed first to SafeArrayCreate) and
// rgsabound[0] the rightmost one, the only one SafeArrayRedim changes.
//
// Data layout. Dimension 1 varies fastest: with lower bounds lk and element
// counts ck, the element at indices (i1, i2, ..., in) is element number
//   (i1 - l1) + c1 * ((i2 - l2) + c2 * (... + cn-1 * (in - ln)))
// rgIndices lists the indices in dimension order, rgIndices[0] for dimension 1.
// Since the rightmost dimension varies slowest, redimensioning it keeps every
// element that stays at its offset.
#include <cstdlib>
#include <cstring>
#include <limits>

#include "ole/oleauto.h"
#include "vartype.h"

namespace {

constexpr std::size_t kHeader = 16;
// Data blocks larger than this are refused (element counts times element
// size must fit in 32 bits).
constexpr std::uint64_t kMaxDataBytes = 0xFFFFFFFFu;
constexpr USHORT kElementKinds = FADF_BSTR | FADF_UNKNOWN | FADF_DISPATCH | FADF_VARIANT;
constexpr USHORT kForeignData = FADF_AUTO | FADF_STATIC | FADF_EMBEDDED;

BYTE* HeaderOf(SAFEARRAY* psa) { return reinterpret_cast<BYTE*>(psa) - kHeader; }

std::size_t DescriptorBytes(UINT cDims) {
  return kHeader + sizeof(SAFEARRAY) + (cDims - 1) * sizeof(SAFEARRAYBOUND);
}

// Element size of the element types an array may be created with; 0 for the rest.
ULONG ElementSize(VARTYPE vt) {
  if (const std::size_t scalar = zq::ScalarValueSize(vt)) return static_cast<ULONG>(scalar);
  switch (vt) {
    case VT_BSTR:
    case VT_UNKNOWN:
    case VT_DISPATCH:
      return sizeof(void*);
    case VT_VARIANT:
      return sizeof(VARIANT);
    case VT_DECIMAL:
      return sizeof(DECIMAL);
    default:
      return 0;
  }
}

// Number of elements over all dimensions; false when it overflows.
bool ElementCount(const SAFEARRAY* psa, std::uint64_t* count) {
  std::uint64_t n = 1;
  for (USHORT i = 0; i < psa->cDims; ++i) {
    if (__builtin_mul_overflow(n, std::uint64_t{psa->rgsabound[i].cElements}, &n)) return false;
  }
  *count = n;
  return true;
}

// Byte size of the data block; false when it is beyond what may be allocated.
bool DataBytes(const SAFEARRAY* psa, std::uint64_t* bytes) {
  std::uint64_t n = 0;
  if (!ElementCount(psa, &n)) return false;
  if (__builtin_mul_overflow(n, std::uint64_t{psa->cbElements}, &n) || n > kMaxDataBytes) return false;
  *bytes = n;
  return true;
}

// The upper bound lLbound + cElements - 1 must be a LONG.
bool BoundFits(const SAFEARRAYBOUND& b) {
  const std::int64_t upper = std::int64_t{b.lLbound} + std::int64_t{b.cElements} - 1;
  return upper <= std::numeric_limits<LONG>::max() && upper >= std::int64_t{std::numeric_limits<LONG>::min()};
}

// Which element kind the array holds, honouring the element size so that a
// descriptor whose flags and size disagree is never walked with the wrong stride.
enum class Kind { Plain, Bstr, Interface, Variant };
Kind KindOf(const SAFEARRAY* psa) {
  if ((psa->fFeatures & FADF_BSTR) && psa->cbElements == sizeof(BSTR)) return Kind::Bstr;
  if ((psa->fFeatures & (FADF_UNKNOWN | FADF_DISPATCH)) && psa->cbElements == sizeof(IUnknown*))
    return Kind::Interface;
  if ((psa->fFeatures & FADF_VARIANT) && psa->cbElements == sizeof(VARIANT)) return Kind::Variant;
  return Kind::Plain;
}

// Releases what `count` elements at `data` own (BSTRs, references, VARIANT
// contents) and, unless the block is about to be freed, zeroes them.
enum class Then { KeepZeroed, Free };
void ReleaseElements(const SAFEARRAY* psa, void* data, std::uint64_t count, Then then = Then::KeepZeroed) {
  if (data == nullptr || count == 0) return;
  switch (KindOf(psa)) {
    case Kind::Bstr: {
      auto* p = static_cast<BSTR*>(data);
      for (std::uint64_t i = 0; i < count; ++i) SysFreeString(p[i]);
      break;
    }
    case Kind::Interface: {
      auto* p = static_cast<IUnknown**>(data);
      for (std::uint64_t i = 0; i < count; ++i)
        if (p[i] != nullptr) p[i]->Release();
      break;
    }
    case Kind::Variant: {
      auto* p = static_cast<VARIANT*>(data);
      for (std::uint64_t i = 0; i < count; ++i) VariantClear(&p[i]);
      break;
    }
    case Kind::Plain:
      break;
  }
  if (then == Then::KeepZeroed) std::memset(data, 0, static_cast<std::size_t>(count * psa->cbElements));
}

// Deep-copies `count` elements from src to dst (which holds nothing that
// needs releasing). On failure everything copied so far is released again.
HRESULT CopyElements(const SAFEARRAY* psa, void* dst, const void* src, std::uint64_t count) {
  if (count == 0) return S_OK;
  const auto bytes = static_cast<std::size_t>(count * psa->cbElements);
  switch (KindOf(psa)) {
    case Kind::Plain:
      std::memcpy(dst, src, bytes);
      return S_OK;
    case Kind::Interface: {
      std::memcpy(dst, src, bytes);
      auto* p = static_cast<IUnknown**>(dst);
      for (std::uint64_t i = 0; i < count; ++i)
        if (p[i] != nullptr) p[i]->AddRef();
      return S_OK;
    }
    case Kind::Bstr: {
      std::memset(dst, 0, bytes);
      auto* out = static_cast<BSTR*>(dst);
      const auto* in = static_cast<const BSTR*>(src);
      for (std::uint64_t i = 0; i < count; ++i) {
        if (in[i] == nullptr) continue;
        out[i] = SysAllocStringByteLen(reinterpret_cast<LPCSTR>(in[i]), SysStringByteLen(in[i]));
        if (out[i] == nullptr) {
          ReleaseElements(psa, dst, i);
          return E_OUTOFMEMORY;
        }
      }
      return S_OK;
    }
    case Kind::Variant: {
      auto* out = static_cast<VARIANT*>(dst);
      const auto* in = static_cast<const VARIANT*>(src);
      for (std::uint64_t i = 0; i < count; ++i) VariantInit(&out[i]);
      for (std::uint64_t i = 0; i < count; ++i) {
        const HRESULT hr = VariantCopy(&out[i], &in[i]);
        if (FAILED(hr)) {
          ReleaseElements(psa, dst, i);
          return hr;
        }
      }
      return S_OK;
    }
  }
  return E_UNEXPECTED;
}

// Offset in bytes of the element at rgIndices; DISP_E_BADINDEX when an index
// lies outside its dimension.
HRESULT ElementOffset(const SAFEARRAY* psa, const LONG* rgIndices, std::uint64_t* offset) {
  std::uint64_t cell = 0;
  std::uint64_t stride = 1;
  for (USHORT d = 0; d < psa->cDims; ++d) {
    const SAFEARRAYBOUND& b = psa->rgsabound[psa->cDims - 1 - d];
    const std::int64_t rel = std::int64_t{rgIndices[d]} - std::int64_t{b.lLbound};
    if (rel < 0 || rel >= std::int64_t{b.cElements}) return DISP_E_BADINDEX;
    std::uint64_t part = 0;
    if (__builtin_mul_overflow(static_cast<std::uint64_t>(rel), stride, &part) ||
        __builtin_add_overflow(cell, part, &cell))
      return DISP_E_BADINDEX;
    if (__builtin_mul_overflow(stride, std::uint64_t{b.cElements}, &stride)) stride = ~std::uint64_t{0};
  }
  if (__builtin_mul_overflow(cell, std::uint64_t{psa->cbElements}, &cell)) return DISP_E_BADINDEX;
  *offset = cell;
  return S_OK;
}

// Allocates a zeroed descriptor of cDims dimensions with its type header.
SAFEARRAY* NewDescriptor(UINT cDims) {
  auto* block = static_cast<BYTE*>(CoTaskMemAlloc(DescriptorBytes(cDims)));
  if (block == nullptr) return nullptr;
  std::memset(block, 0, DescriptorBytes(cDims));
  auto* psa = reinterpret_cast<SAFEARRAY*>(block + kHeader);
  psa->cDims = static_cast<USHORT>(cDims);
  return psa;
}

// Records the element type in the flags, the header and cbElements.
void SetElementType(SAFEARRAY* psa, VARTYPE vt) {
  psa->cbElements = ElementSize(vt);
  switch (vt) {
    case VT_BSTR:
      psa->fFeatures |= FADF_BSTR | FADF_HAVEVARTYPE;
      break;
    case VT_VARIANT:
      psa->fFeatures |= FADF_VARIANT | FADF_HAVEVARTYPE;
      break;
    case VT_UNKNOWN:
      psa->fFeatures |= FADF_UNKNOWN | FADF_HAVEIID;
      std::memcpy(HeaderOf(psa), &IID_IUnknown, sizeof(IID));
      return;
    case VT_DISPATCH:
      psa->fFeatures |= FADF_DISPATCH | FADF_HAVEIID;
      std::memcpy(HeaderOf(psa), &IID_IDispatch, sizeof(IID));
      return;
    default:
      psa->fFeatures |= FADF_HAVEVARTYPE;
      break;
  }
  const DWORD stored = vt;
  std::memcpy(HeaderOf(psa) + kHeader - sizeof(DWORD), &stored, sizeof(stored));
}

// A zero-filled data block of the given size (a real block even for 0 bytes;
// bytes is at most kMaxDataBytes). Task memory is the malloc family, so the
// block is CoTaskMemFree's to free; calloc hands out a large block as fresh
// pages the system has already zeroed, with no pass over it.
void* NewData(std::uint64_t bytes) { return std::calloc(bytes == 0 ? 1 : static_cast<std::size_t>(bytes), 1); }

SAFEARRAY* Create(VARTYPE vt, UINT cDims, const SAFEARRAYBOUND* rgsabound) {
  if (cDims == 0 || cDims > std::numeric_limits<USHORT>::max() || rgsabound == nullptr) return nullptr;
  if (ElementSize(vt) == 0) return nullptr;
  for (UINT i = 0; i < cDims; ++i)
    if (!BoundFits(rgsabound[i])) return nullptr;
  SAFEARRAY* psa = NewDescriptor(cDims);
  if (psa == nullptr) return nullptr;
  SetElementType(psa, vt);
  for (UINT i = 0; i < cDims; ++i) psa->rgsabound[cDims - 1 - i] = rgsabound[i];
  if (FAILED(SafeArrayAllocData(psa))) {
    SafeArrayDestroyDescriptor(psa);
    return nullptr;
  }
  return psa;
}

}  // namespace

extern "C" SAFEARRAY* SafeArrayCreate(VARTYPE vt, UINT cDims, SAFEARRAYBOUND* rgsabound) {
  return Create(vt, cDims, rgsabound);
}

extern "C" SAFEARRAY* SafeArrayCreateVector(VARTYPE vt, LONG lLbound, ULONG cElements) {
  const SAFEARRAYBOUND bound = {cElements, lLbound};
  SAFEARRAY* psa = Create(vt, 1, &bound);
  if (psa != nullptr) psa->fFeatures |= FADF_CREATEVECTOR;
  return psa;
}

extern "C" HRESULT SafeArrayAllocDescriptor(UINT cDims, SAFEARRAY** ppsaOut) {
  if (ppsaOut == nullptr) return E_POINTER;
  *ppsaOut = nullptr;
  if (cDims == 0 || cDims > std::numeric_limits<USHORT>::max()) return E_INVALIDARG;
  *ppsaOut = NewDescriptor(cDims);
  return *ppsaOut != nullptr ? S_OK : E_OUTOFMEMORY;
}

extern "C" HRESULT SafeArrayAllocDescriptorEx(VARTYPE vt, UINT cDims, SAFEARRAY** ppsaOut) {
  if (ppsaOut == nullptr) return E_POINTER;
  *ppsaOut = nullptr;
  if (ElementSize(vt) == 0) return DISP_E_BADVARTYPE;
  const HRESULT hr = SafeArrayAllocDescriptor(cDims, ppsaOut);
  if (FAILED(hr)) return hr;
  SetElementType(*ppsaOut, vt);
  return S_OK;
}

extern "C" HRESULT SafeArrayAllocData(SAFEARRAY* psa) {
  if (psa == nullptr || psa->cDims == 0) return E_INVALIDARG;
  if (psa->pvData != nullptr) return E_INVALIDARG;  // would leak the present block
  std::uint64_t bytes = 0;
  if (!DataBytes(psa, &bytes)) return E_OUTOFMEMORY;
  psa->pvData = NewData(bytes);
  return psa->pvData != nullptr ? S_OK : E_OUTOFMEMORY;
}

extern "C" HRESULT SafeArrayDestroyData(SAFEARRAY* psa) {
  if (psa == nullptr) return E_INVALIDARG;
  if (psa->cLocks > 0) return DISP_E_ARRAYISLOCKED;
  if (psa->pvData == nullptr) return S_OK;
  std::uint64_t bytes = 0;
  // The caller owns foreign memory: it stays, zeroed. A block of the array's
  // own is freed, so it is not zeroed first.
  const bool foreign = (psa->fFeatures & kForeignData) != 0;
  if (DataBytes(psa, &bytes) && psa->cbElements != 0)
    ReleaseElements(psa, psa->pvData, bytes / psa->cbElements, foreign ? Then::KeepZeroed : Then::Free);
  if (foreign) return S_OK;
  CoTaskMemFree(psa->pvData);
  psa->pvData = nullptr;
  return S_OK;
}

extern "C" HRESULT SafeArrayDestroyDescriptor(SAFEARRAY* psa) {
  if (psa == nullptr) return E_INVALIDARG;
  if (psa->cLocks > 0) return DISP_E_ARRAYISLOCKED;
  CoTaskMemFree(HeaderOf(psa));
  return S_OK;
}

extern "C" HRESULT SafeArrayDestroy(SAFEARRAY* psa) {
  if (psa == nullptr) return S_OK;
  if (psa->cLocks > 0) return DISP_E_ARRAYISLOCKED;
  const HRESULT hr = SafeArrayDestroyData(psa);
  if (FAILED(hr)) return hr;
  return SafeArrayDestroyDescriptor(psa);
}

extern "C" UINT SafeArrayGetDim(SAFEARRAY* psa) { return psa == nullptr ? 0 : psa->cDims; }

extern "C" UINT SafeArrayGetElemsize(SAFEARRAY* psa) { return psa == nullptr ? 0 : psa->cbElements; }

extern "C" HRESULT SafeArrayGetLBound(SAFEARRAY* psa, UINT nDim, LONG* plLbound) {
  if (psa == nullptr || plLbound == nullptr) return E_INVALIDARG;
  if (nDim == 0 || nDim > psa->cDims) return DISP_E_BADINDEX;
  *plLbound = psa->rgsabound[psa->cDims - nDim].lLbound;
  return S_OK;
}

extern "C" HRESULT SafeArrayGetUBound(SAFEARRAY* psa, UINT nDim, LONG* plUbound) {
  if (psa == nullptr || plUbound == nullptr) return E_INVALIDARG;
  if (nDim == 0 || nDim > psa->cDims) return DISP_E_BADINDEX;
  const SAFEARRAYBOUND& b = psa->rgsabound[psa->cDims - nDim];
  // Computed in unsigned arithmetic: a hand-made descriptor may hold bounds
  // whose upper end does not fit; it wraps rather than overflowing.
  *plUbound = static_cast<LONG>(static_cast<ULONG>(b.lLbound) + b.cElements - 1u);
  return S_OK;
}

// Elements keep their position in memory: the first min(old, new) steps along
// the rightmost dimension survive whatever the new lower bound is, dropped
// ones are released and added ones start zeroed.
extern "C" HRESULT SafeArrayRedim(SAFEARRAY* psa, SAFEARRAYBOUND* psaboundNew) {
  if (psa == nullptr || psaboundNew == nullptr || psa->cDims == 0) return E_INVALIDARG;
  // A fixed-size array is refused as a locked one is.
  if (psa->cLocks > 0 || (psa->fFeatures & FADF_FIXEDSIZE)) return DISP_E_ARRAYISLOCKED;
  if (psa->fFeatures & kForeignData) return E_INVALIDARG;
  if (!BoundFits(*psaboundNew)) return E_INVALIDARG;

  std::uint64_t oldBytes = 0;
  if (!DataBytes(psa, &oldBytes)) return E_INVALIDARG;
  const SAFEARRAYBOUND oldBound = psa->rgsabound[0];
  psa->rgsabound[0] = *psaboundNew;
  std::uint64_t newBytes = 0;
  const bool fits = DataBytes(psa, &newBytes);
  psa->rgsabound[0] = oldBound;
  if (!fits) return E_OUTOFMEMORY;

  if (psa->pvData == nullptr) {
    // No data yet: only the bound changes.
    psa->rgsabound[0] = *psaboundNew;
    return S_OK;
  }
  auto* oldData = static_cast<BYTE*>(psa->pvData);
  if (newBytes < oldBytes) {
    if (psa->cbElements != 0)
      ReleaseElements(psa, oldData + newBytes, (oldBytes - newBytes) / psa->cbElements);
    void* shrunk = CoTaskMemRealloc(oldData, static_cast<SIZE_T>(newBytes == 0 ? 1 : newBytes));
    if (shrunk != nullptr) psa->pvData = shrunk;  // a failed shrink keeps the larger block
  } else if (newBytes > oldBytes) {
    void* grown = CoTaskMemRealloc(oldData, static_cast<SIZE_T>(newBytes));
    if (grown == nullptr) return E_OUTOFMEMORY;
    std::memset(static_cast<BYTE*>(grown) + oldBytes, 0, static_cast<std::size_t>(newBytes - oldBytes));
    psa->pvData = grown;
  }
  psa->rgsabound[0] = *psaboundNew;
  return S_OK;
}

extern "C" HRESULT SafeArrayLock(SAFEARRAY* psa) {
  if (psa == nullptr) return E_INVALIDARG;
  if (psa->cLocks == std::numeric_limits<ULONG>::max()) return E_UNEXPECTED;
  ++psa->cLocks;
  return S_OK;
}

extern "C" HRESULT SafeArrayUnlock(SAFEARRAY* psa) {
  if (psa == nullptr) return E_INVALIDARG;
  if (psa->cLocks == 0) return E_UNEXPECTED;
  --psa->cLocks;
  return S_OK;
}

extern "C" HRESULT SafeArrayAccessData(SAFEARRAY* psa, void** ppvData) {
  if (psa == nullptr || ppvData == nullptr) return E_INVALIDARG;
  const HRESULT hr = SafeArrayLock(psa);
  if (FAILED(hr)) return hr;
  *ppvData = psa->pvData;
  return S_OK;
}

extern "C" HRESULT SafeArrayUnaccessData(SAFEARRAY* psa) { return SafeArrayUnlock(psa); }

extern "C" HRESULT SafeArrayPtrOfIndex(SAFEARRAY* psa, LONG* rgIndices, void** ppvData) {
  if (psa == nullptr || rgIndices == nullptr || ppvData == nullptr) return E_INVALIDARG;
  if (psa->cDims == 0) return E_INVALIDARG;
  std::uint64_t offset = 0;
  const HRESULT hr = ElementOffset(psa, rgIndices, &offset);
  if (FAILED(hr)) return hr;
  if (psa->pvData == nullptr) return E_UNEXPECTED;
  *ppvData = static_cast<BYTE*>(psa->pvData) + offset;
  return S_OK;
}

extern "C" HRESULT SafeArrayPutElement(SAFEARRAY* psa, LONG* rgIndices, void* pv) {
  void* slot = nullptr;
  HRESULT hr = SafeArrayPtrOfIndex(psa, rgIndices, &slot);
  if (FAILED(hr)) return hr;
  const Kind kind = KindOf(psa);
  // BSTR and interface elements are passed as the pointer itself, which may be null.
  if (pv == nullptr && kind != Kind::Bstr && kind != Kind::Interface) return E_INVALIDARG;

  hr = SafeArrayLock(psa);
  if (FAILED(hr)) return hr;
  switch (kind) {
    case Kind::Bstr: {
      auto src = static_cast<BSTR>(pv);
      BSTR copy = nullptr;
      if (src != nullptr) {
        copy = SysAllocStringLen(src, SysStringLen(src));
        if (copy == nullptr) hr = E_OUTOFMEMORY;
      }
      if (SUCCEEDED(hr)) {
        SysFreeString(*static_cast<BSTR*>(slot));
        *static_cast<BSTR*>(slot) = copy;
      }
      break;
    }
    case Kind::Interface: {
      auto* fresh = static_cast<IUnknown*>(pv);
      if (fresh != nullptr) fresh->AddRef();
      IUnknown* old = *static_cast<IUnknown**>(slot);
      *static_cast<IUnknown**>(slot) = fresh;
      if (old != nullptr) old->Release();
      break;
    }
    case Kind::Variant:
      // VariantCopy takes a plain VT_VARIANT, which holds nothing: it is no
      // element to store.
      if (static_cast<const VARIANT*>(pv)->vt == VT_VARIANT) {
        hr = DISP_E_BADVARTYPE;
        break;
      }
      hr = VariantCopy(static_cast<VARIANT*>(slot), static_cast<const VARIANT*>(pv));
      break;
    case Kind::Plain:
      std::memmove(slot, pv, psa->cbElements);
      break;
  }
  SafeArrayUnlock(psa);
  return hr;
}

extern "C" HRESULT SafeArrayGetElement(SAFEARRAY* psa, LONG* rgIndices, void* pv) {
  if (pv == nullptr) return E_INVALIDARG;
  void* slot = nullptr;
  HRESULT hr = SafeArrayPtrOfIndex(psa, rgIndices, &slot);
  if (FAILED(hr)) return hr;

  hr = SafeArrayLock(psa);
  if (FAILED(hr)) return hr;
  switch (KindOf(psa)) {
    case Kind::Bstr: {
      BSTR src = *static_cast<BSTR*>(slot);
      BSTR copy = nullptr;
      if (src != nullptr) {
        copy = SysAllocStringLen(src, SysStringLen(src));
        if (copy == nullptr) hr = E_OUTOFMEMORY;
      }
      if (SUCCEEDED(hr)) *static_cast<BSTR*>(pv) = copy;
      break;
    }
    case Kind::Interface: {
      IUnknown* p = *static_cast<IUnknown**>(slot);
      if (p != nullptr) p->AddRef();
      *static_cast<IUnknown**>(pv) = p;
      break;
    }
    case Kind::Variant: {
      // pv is an out parameter: whatever it held is not ours to clear.
      auto* out = static_cast<VARIANT*>(pv);
      VariantInit(out);
      hr = VariantCopy(out, static_cast<const VARIANT*>(slot));
      break;
    }
    case Kind::Plain:
      std::memmove(pv, slot, psa->cbElements);
      break;
  }
  SafeArrayUnlock(psa);
  return hr;
}

extern "C" HRESULT SafeArrayCopy(SAFEARRAY* psa, SAFEARRAY** ppsaOut) {
  if (ppsaOut == nullptr) return E_INVALIDARG;
  *ppsaOut = nullptr;
  if (psa == nullptr) return S_OK;
  if (psa->cDims == 0) return E_INVALIDARG;

  SAFEARRAY* copy = NewDescriptor(psa->cDims);
  if (copy == nullptr) return E_OUTOFMEMORY;
  // Only a descriptor that says it carries a type header has one to read.
  if (psa->fFeatures & (FADF_HAVEVARTYPE | FADF_HAVEIID | FADF_RECORD))
    std::memcpy(HeaderOf(copy), HeaderOf(psa), kHeader);
  // The copy is an ordinary array: it owns its data, may be resized and was
  // not made by SafeArrayCreateVector.
  copy->fFeatures = static_cast<USHORT>(psa->fFeatures & ~(kForeignData | FADF_FIXEDSIZE | FADF_CREATEVECTOR));
  copy->cbElements = psa->cbElements;
  std::memcpy(copy->rgsabound, psa->rgsabound, psa->cDims * sizeof(SAFEARRAYBOUND));
  if (psa->pvData != nullptr) {
    HRESULT hr = SafeArrayAllocData(copy);
    if (SUCCEEDED(hr)) hr = SafeArrayCopyData(psa, copy);
    if (FAILED(hr)) {
      SafeArrayDestroy(copy);
      return hr;
    }
  }
  *ppsaOut = copy;
  return S_OK;
}

extern "C" HRESULT SafeArrayCopyData(SAFEARRAY* psaSource, SAFEARRAY* psaTarget) {
  if (psaSource == nullptr || psaTarget == nullptr) return E_INVALIDARG;
  if (psaSource == psaTarget) return S_OK;
  if (psaSource->cDims != psaTarget->cDims || psaSource->cbElements != psaTarget->cbElements ||
      (psaSource->fFeatures & kElementKinds) != (psaTarget->fFeatures & kElementKinds))
    return E_INVALIDARG;
  for (USHORT i = 0; i < psaSource->cDims; ++i)
    if (psaSource->rgsabound[i].cElements != psaTarget->rgsabound[i].cElements) return E_INVALIDARG;
  std::uint64_t bytes = 0;
  if (!DataBytes(psaSource, &bytes)) return E_INVALIDARG;
  if (bytes == 0) return S_OK;
  if (psaSource->pvData == nullptr || psaTarget->pvData == nullptr) return E_INVALIDARG;

  std::uint64_t count = 0;
  ElementCount(psaSource, &count);
  ReleaseElements(psaTarget, psaTarget->pvData, count);
  return CopyElements(psaSource, psaTarget->pvData, psaSource->pvData, count);
}

extern "C" HRESULT SafeArrayGetVartype(SAFEARRAY* psa, VARTYPE* pvt) {
  if (psa == nullptr || pvt == nullptr) return E_INVALIDARG;
  if (psa->fFeatures & FADF_HAVEVARTYPE) {
    DWORD stored = 0;
    std::memcpy(&stored, HeaderOf(psa) + kHeader - sizeof(DWORD), sizeof(stored));
    *pvt = static_cast<VARTYPE>(stored);
    return S_OK;
  }
  if (psa->fFeatures & FADF_BSTR) {
    *pvt = VT_BSTR;
  } else if (psa->fFeatures & FADF_DISPATCH) {
    *pvt = VT_DISPATCH;
  } else if (psa->fFeatures & FADF_UNKNOWN) {
    *pvt = VT_UNKNOWN;
  } else if (psa->fFeatures & FADF_VARIANT) {
    *pvt = VT_VARIANT;
  } else {
    return E_INVALIDARG;
  }
  return S_OK;
}
