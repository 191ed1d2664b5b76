// The enumerators the property collections hand out from _NewEnum: a
// snapshot over an array of objects filled once (JEnumDataHolder) and a live
// enumerator that reads its owner's current elements at every step
// (CallbackEnumVARIANT). Both hand out each element as a VT_DISPATCH VARIANT.
//
// Every next callback answers S_OK when it produced an element (or, with a
// null VARIANT, skipped one) and advanced the cursor by one, S_FALSE when the
// cursor stands at or beyond the end (cursor unchanged), or a failure (cursor
// unchanged).
#pragma once

#include <utility>

#include "ole/comptr.h"

// What both enumerators share: the identifier they answer besides IUnknown,
// the reference count (0 after construction), the cursor, and the owner,
// held with a counted reference for the enumerator's whole life.
template <class Self>
class EnumVariantBase : public IEnumVARIANT {
 public:
  EnumVariantBase(const EnumVariantBase&) = delete;
  EnumVariantBase& operator=(const EnumVariantBase&) = delete;

  STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override {
    if (!ppv) return E_INVALIDARG;
    *ppv = nullptr;
    if (!IsEqualIID(riid, m_iid) && !IsEqualIID(riid, IID_IUnknown)) return E_NOINTERFACE;
    AddRef();
    *ppv = static_cast<IEnumVARIANT*>(this);
    return S_OK;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return static_cast<ULONG>(++m_cRef); }
  STDMETHODIMP_(ULONG) Release() override {
    const LONG count = --m_cRef;
    if (count == 0) delete static_cast<Self*>(this);
    return static_cast<ULONG>(count);
  }
  STDMETHODIMP Reset() override {
    m_cursor = 0;
    return S_OK;
  }

 protected:
  EnumVariantBase(REFIID iid, IUnknown* owner) : m_iid(iid), m_owner(owner) {
    if (m_owner) m_owner->AddRef();
  }
  ~EnumVariantBase() {
    if (IUnknown* owner = std::exchange(m_owner, nullptr)) owner->Release();
  }

  LONG m_cRef = 0;
  ULONG m_cursor = 0;
  IID m_iid;
  IUnknown* m_owner;
};

// A snapshot enumerator (the enumerator interface IEnumVARIANT over VARIANT
// elements, storing IUnknown pointers). It owns its items, each holding one
// reference, and keeps its owner alive with a counted reference.
class JEnumDataHolder final : public EnumVariantBase<JEnumDataHolder> {
 public:
  typedef HRESULT (*NextCallback)(VARIANT* out, IUnknown** items, ULONG count, ULONG* cursor);
  typedef HRESULT (*CopyCallback)(IUnknown** destination, IUnknown** source);
  typedef void (*ReleaseCallback)(IUnknown** item);

  // Reference count 0, no items; the owner is AddRef'ed when not null.
  JEnumDataHolder(REFIID iid, NextCallback next, CopyCallback copy, ReleaseCallback release, IUnknown* owner);

  // A zeroed array of count items for the creator to fill: E_UNEXPECTED when
  // allocated already, E_INVALIDARG for 0, E_OUTOFMEMORY.
  HRESULT Allocate(ULONG count);
  IUnknown** Items() const { return m_items; }
  ULONG ItemCount() const { return m_count; }

  STDMETHODIMP Next(ULONG celt, VARIANT* rgVar, ULONG* pCeltFetched) override;
  STDMETHODIMP Skip(ULONG celt) override;
  STDMETHODIMP Clone(IEnumVARIANT** ppEnum) override;

 private:
  friend class EnumVariantBase<JEnumDataHolder>;
  ~JEnumDataHolder();

  IUnknown** m_items = nullptr;
  ULONG m_count = 0;
  NextCallback m_next;
  CopyCallback m_copy;
  ReleaseCallback m_release;
};

// The snapshot's callbacks: the item at the cursor as its IDispatch; a
// counted copy; the release of one item.
HRESULT nextCb(VARIANT* out, IUnknown** items, ULONG count, ULONG* cursor);
HRESULT copyCb(IUnknown** destination, IUnknown** source);
void releaseCb(IUnknown** item);

// A live enumerator: a cursor over what its next callback reads from the
// owner at every step. The owner (counted) keeps the collection alive.
class CallbackEnumVARIANT final : public EnumVariantBase<CallbackEnumVARIANT> {
 public:
  typedef HRESULT (*NextCallback)(VARIANT* out, ULONG userData, ULONG* cursor, IUnknown* owner);
  // Called on a clone: (its user data, its cursor, the source's owner field);
  // a negative result destroys the clone.
  typedef HRESULT (*CloneCallback)(ULONG* userData, ULONG* cursor, IUnknown** owner);
  typedef void (*DestroyCallback)(ULONG userData, IUnknown* owner);

  CallbackEnumVARIANT(REFIID iid, NextCallback next, IUnknown* owner, ULONG userData = 0,
                      CloneCallback clone = nullptr, DestroyCallback destroy = nullptr);

  STDMETHODIMP Next(ULONG celt, VARIANT* rgVar, ULONG* pCeltFetched) override;
  STDMETHODIMP Skip(ULONG celt) override;
  STDMETHODIMP Clone(IEnumVARIANT** ppEnum) override;

 private:
  friend class EnumVariantBase<CallbackEnumVARIANT>;
  ~CallbackEnumVARIANT();

  ULONG m_userData;
  NextCallback m_next;
  CloneCallback m_clone;
  DestroyCallback m_destroy;
};

// Creates a live enumerator over an owner and hands it out with one reference.
HRESULT NewCallbackEnumerator(CallbackEnumVARIANT::NextCallback next, IUnknown* owner, IUnknown** ppEnumerator);
