// Small owners in the COM style so that code releases everything on every
// path: ComPtr (interface pointer), BStr (BSTR), Variant (VARIANT),
// SafeArrayPtr (SAFEARRAY), SafeArrayAccess (AccessData/UnaccessData scope),
// and HRESULT plumbing macros.
#pragma once

#include <cstddef>
#include <string_view>
#include <utility>

#include "ole/oleauto.h"

// Interface identifier of an interface type, for the typed QueryInterface
// forms. Interface headers declare it with ZQ_DECLARE_IID.
template <class T>
struct InterfaceIdOf;
#define ZQ_DECLARE_IID(Interface, iid)          \
  template <>                                   \
  struct InterfaceIdOf<Interface> {             \
    static constexpr const IID& value = (iid);  \
  }

ZQ_DECLARE_IID(IUnknown, IID_IUnknown);
ZQ_DECLARE_IID(IDispatch, IID_IDispatch);
ZQ_DECLARE_IID(IEnumVARIANT, IID_IEnumVARIANT);
ZQ_DECLARE_IID(IClassFactory, IID_IClassFactory);
ZQ_DECLARE_IID(ITypeInfo, IID_ITypeInfo);
ZQ_DECLARE_IID(ITypeLib, IID_ITypeLib);

#define RETURN_IF_FAILED(expr)                 \
  do {                                         \
    const HRESULT zq_hr_ = (expr);             \
    if (FAILED(zq_hr_)) return zq_hr_;         \
  } while (0)

// A counted interface pointer. Copying AddRefs, destruction Releases; put()
// is the out-parameter form (it releases what was held first).
template <class T>
class ComPtr {
 public:
  ComPtr() noexcept = default;
  ComPtr(std::nullptr_t) noexcept {}
  ComPtr(T* p) noexcept : p_(p) {
    if (p_) p_->AddRef();
  }
  ComPtr(const ComPtr& other) noexcept : ComPtr(other.p_) {}
  ComPtr(ComPtr&& other) noexcept : p_(std::exchange(other.p_, nullptr)) {}
  ~ComPtr() { Reset(); }

  ComPtr& operator=(const ComPtr& other) noexcept {
    ComPtr(other).Swap(*this);
    return *this;
  }
  ComPtr& operator=(ComPtr&& other) noexcept {
    ComPtr(std::move(other)).Swap(*this);
    return *this;
  }
  ComPtr& operator=(T* p) noexcept {
    ComPtr(p).Swap(*this);
    return *this;
  }
  ComPtr& operator=(std::nullptr_t) noexcept {
    Reset();
    return *this;
  }

  T* Get() const noexcept { return p_; }
  T* operator->() const noexcept { return p_; }
  explicit operator bool() const noexcept { return p_ != nullptr; }

  // Out-parameter forms: release what is held, hand out the slot.
  T** put() noexcept {
    Reset();
    return &p_;
  }
  void** put_void() noexcept { return reinterpret_cast<void**>(put()); }

  void Reset() noexcept {
    if (T* p = std::exchange(p_, nullptr)) p->Release();
  }
  // Takes ownership of a reference the caller already holds.
  void Attach(T* p) noexcept {
    Reset();
    p_ = p;
  }
  T* Detach() noexcept { return std::exchange(p_, nullptr); }
  void Swap(ComPtr& other) noexcept { std::swap(p_, other.p_); }

  // Stores an AddRef'ed copy in *out (which must not be null).
  HRESULT CopyTo(T** out) const noexcept {
    if (!out) return E_POINTER;
    *out = p_;
    if (p_) p_->AddRef();
    return S_OK;
  }
  // QueryInterface into another owner; the identifier comes from InterfaceIdOf.
  template <class U>
  HRESULT As(ComPtr<U>* out) const noexcept {
    if (!p_) return E_POINTER;
    return p_->QueryInterface(InterfaceIdOf<U>::value, out->put_void());
  }
  template <class U>
  HRESULT As(REFIID iid, ComPtr<U>* out) const noexcept {
    if (!p_) return E_POINTER;
    return p_->QueryInterface(iid, out->put_void());
  }

 private:
  T* p_ = nullptr;
};

// An owned BSTR, freed with SysFreeString.
class BStr {
 public:
  BStr() noexcept = default;
  explicit BStr(const OLECHAR* text) : s_(text ? SysAllocString(text) : nullptr) {}
  explicit BStr(std::u16string_view text)
      : s_(SysAllocStringLen(text.data(), static_cast<UINT>(text.size()))) {}
  BStr(const BStr& other) : s_(other.s_ ? SysAllocStringLen(other.s_, SysStringLen(other.s_)) : nullptr) {}
  BStr(BStr&& other) noexcept : s_(std::exchange(other.s_, nullptr)) {}
  ~BStr() { SysFreeString(s_); }
  BStr& operator=(BStr other) noexcept {
    std::swap(s_, other.s_);
    return *this;
  }

  BSTR Get() const noexcept { return s_; }
  BSTR* put() noexcept {
    Reset();
    return &s_;
  }
  void Reset() noexcept { SysFreeString(std::exchange(s_, nullptr)); }
  void Attach(BSTR s) noexcept {
    Reset();
    s_ = s;
  }
  BSTR Detach() noexcept { return std::exchange(s_, nullptr); }
  UINT Length() const noexcept { return SysStringLen(s_); }
  std::u16string_view View() const noexcept { return s_ ? std::u16string_view(s_, SysStringLen(s_)) : std::u16string_view(); }

 private:
  BSTR s_ = nullptr;
};

// A VARIANT that clears itself. It is a VARIANT, so &v passes where a
// VARIANT* is expected.
class Variant : public VARIANT {
 public:
  Variant() noexcept { VariantInit(this); }
  Variant(const Variant& other) : Variant() { VariantCopy(this, &other); }
  Variant& operator=(const Variant& other) {
    if (this != &other) VariantCopy(this, &other);
    return *this;
  }
  ~Variant() { VariantClear(this); }

  HRESULT Clear() noexcept { return VariantClear(this); }
  // Moves the contents out into *dest (which is overwritten without being
  // cleared) and leaves this VT_EMPTY.
  void Detach(VARIANT* dest) noexcept {
    *dest = *static_cast<VARIANT*>(this);
    VariantInit(this);
  }
};

// An owned SAFEARRAY, destroyed with SafeArrayDestroy.
class SafeArrayPtr {
 public:
  SafeArrayPtr() noexcept = default;
  explicit SafeArrayPtr(SAFEARRAY* psa) noexcept : psa_(psa) {}
  SafeArrayPtr(const SafeArrayPtr&) = delete;
  SafeArrayPtr& operator=(const SafeArrayPtr&) = delete;
  SafeArrayPtr(SafeArrayPtr&& other) noexcept : psa_(std::exchange(other.psa_, nullptr)) {}
  SafeArrayPtr& operator=(SafeArrayPtr&& other) noexcept {
    if (this != &other) Attach(other.Detach());
    return *this;
  }
  ~SafeArrayPtr() { Reset(); }

  SAFEARRAY* Get() const noexcept { return psa_; }
  SAFEARRAY** put() noexcept {
    Reset();
    return &psa_;
  }
  void Reset() noexcept {
    if (SAFEARRAY* p = std::exchange(psa_, nullptr)) SafeArrayDestroy(p);
  }
  void Attach(SAFEARRAY* psa) noexcept {
    Reset();
    psa_ = psa;
  }
  SAFEARRAY* Detach() noexcept { return std::exchange(psa_, nullptr); }

 private:
  SAFEARRAY* psa_ = nullptr;
};

// SafeArrayAccessData for the lifetime of the object; check Result() first.
template <class T>
class SafeArrayAccess {
 public:
  explicit SafeArrayAccess(SAFEARRAY* psa) noexcept : psa_(psa) {
    void* data = nullptr;
    hr_ = SafeArrayAccessData(psa_, &data);
    data_ = SUCCEEDED(hr_) ? static_cast<T*>(data) : nullptr;
  }
  SafeArrayAccess(const SafeArrayAccess&) = delete;
  SafeArrayAccess& operator=(const SafeArrayAccess&) = delete;
  ~SafeArrayAccess() {
    if (SUCCEEDED(hr_)) SafeArrayUnaccessData(psa_);
  }
  HRESULT Result() const noexcept { return hr_; }
  T* Data() const noexcept { return data_; }
  T& operator[](std::size_t i) const noexcept { return data_[i]; }

 private:
  SAFEARRAY* psa_;
  T* data_ = nullptr;
  HRESULT hr_;
};
