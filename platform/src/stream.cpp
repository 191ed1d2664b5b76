// CreateStreamOnHGlobal: a stream over a growing block of memory.
#include <atomic>
#include <cstring>
#include <limits>
#include <new>
#include <vector>

#include "ole/objidl.h"

namespace {

// Implements an in-memory IStream and the function that creates it. The stream's contents live in
// one vector, and a single position is shared by reading, writing and seeking, so each transfer
// starts where the last call left off. The position may lie beyond the end: reads there yield
// nothing, while writes grow the vector to reach it. The object is reference counted and deletes
// itself on the last Release. Only the count is atomic, so callers sharing a stream across threads
// must serialize their access to the data and position.
constexpr HRESULT kInvalidFunction = HRESULT_of(0x80030001u);  // STG_E_INVALIDFUNCTION
constexpr HRESULT kInvalidPointer = HRESULT_of(0x80030009u);   // STG_E_INVALIDPOINTER

class MemoryStream final : public IStream {
 public:
  STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override {
    if (!ppv) return E_POINTER;
    if (IsEqualGUID(riid, IID_IUnknown) || IsEqualGUID(riid, IID_ISequentialStream) ||
        IsEqualGUID(riid, IID_IStream)) {
      *ppv = static_cast<IStream*>(this);
      AddRef();
      return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return ++refs_; }
  STDMETHODIMP_(ULONG) Release() override {
    // The count is kept in a local because refs_ no longer exists once the object is deleted.
    const ULONG left = --refs_;
    if (left == 0) delete this;
    return left;
  }

  STDMETHODIMP Read(void* pv, ULONG cb, ULONG* pcbRead) override {
    if (!pv && cb) return kInvalidPointer;
    // The comparison comes first because the subtraction is unsigned and would wrap with the
    // position past the end.
    const std::size_t available = position_ < data_.size() ? data_.size() - position_ : 0;
    // A short read still returns S_OK, so pcbRead is the only sign of it: with 10 bytes stored and
    // position 8, asking for 5 gives 2.
    const std::size_t n = cb < available ? cb : available;
    if (n) std::memcpy(pv, data_.data() + position_, n);
    position_ += n;
    if (pcbRead) *pcbRead = static_cast<ULONG>(n);
    return S_OK;
  }
  STDMETHODIMP Write(const void* pv, ULONG cb, ULONG* pcbWritten) override {
    if (!pv && cb) return kInvalidPointer;
    try {
      // Resizing zero-fills any gap: with 4 bytes stored and position 10, writing 2 makes the size
      // 12 and bytes 4 to 9 zero. If it throws, contents and position are unchanged.
      if (position_ + cb > data_.size()) data_.resize(position_ + cb);
    } catch (const std::exception&) {  // no room, or an end beyond any size (a seek far out)
      return STG_E_INSUFFICIENTMEMORY;
    }
    if (cb) std::memcpy(data_.data() + position_, pv, cb);
    position_ += cb;
    if (pcbWritten) *pcbWritten = cb;
    return S_OK;
  }
  STDMETHODIMP Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* newPosition) override {
    LONGLONG base = 0;
    switch (origin) {
      case STREAM_SEEK_SET: base = 0; break;
      case STREAM_SEEK_CUR: base = static_cast<LONGLONG>(position_); break;
      case STREAM_SEEK_END: base = static_cast<LONGLONG>(data_.size()); break;
      default: return kInvalidFunction;
    }
    // Before the start, or past the largest position there can be.
    if (move.QuadPart < -base || move.QuadPart > std::numeric_limits<LONGLONG>::max() - base) return kInvalidFunction;
    position_ = static_cast<std::size_t>(base + move.QuadPart);
    if (newPosition) newPosition->QuadPart = position_;
    return S_OK;
  }
  STDMETHODIMP SetSize(ULARGE_INTEGER size) override {
    try {
      // The position stays put, so after shrinking it may lie past the end.
      data_.resize(static_cast<std::size_t>(size.QuadPart));
    } catch (const std::exception&) {
      return STG_E_INSUFFICIENTMEMORY;
    }
    return S_OK;
  }
  STDMETHODIMP CopyTo(IStream*, ULARGE_INTEGER, ULARGE_INTEGER*, ULARGE_INTEGER*) override { return E_NOTIMPL; }
  STDMETHODIMP Commit(DWORD) override { return S_OK; }
  STDMETHODIMP Revert() override { return S_OK; }
  STDMETHODIMP LockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return kInvalidFunction; }
  STDMETHODIMP UnlockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return kInvalidFunction; }
  STDMETHODIMP Stat(STATSTG* stat, DWORD) override {
    if (!stat) return kInvalidPointer;
    std::memset(stat, 0, sizeof *stat);
    stat->type = STGTY_STREAM;
    stat->cbSize.QuadPart = data_.size();
    return S_OK;
  }
  STDMETHODIMP Clone(IStream**) override { return E_NOTIMPL; }

 private:
  // Starts at 1, the reference handed to the creator, so CreateStreamOnHGlobal does not call
  // AddRef.
  std::atomic<ULONG> refs_{1};
  std::vector<unsigned char> data_;
  std::size_t position_ = 0;
};

}  // namespace

STDAPI CreateStreamOnHGlobal(HGLOBAL hGlobal, BOOL, LPSTREAM* ppstm) {
  if (!ppstm) return E_INVALIDARG;
  *ppstm = nullptr;
  // Only a null handle is accepted, and the new stream starts empty.
  if (hGlobal) return E_NOTIMPL;
  auto* stream = new (std::nothrow) MemoryStream();
  if (!stream) return E_OUTOFMEMORY;
  *ppstm = stream;
  return S_OK;
}
