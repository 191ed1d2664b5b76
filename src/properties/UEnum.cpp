/*
 * Steps, skips and clones two IEnumVARIANT enumerators, neither of which reads elements itself: a
 * callback given at construction does that and moves the cursor. Next and Skip of both run through
 * the same two loops, which hand the callback a VARIANT to fill, or null to pass an element by.
 * The array enumerator yields nothing until Allocate has given it slots, while the other keeps
 * only a number and its owner. A clone shares its source's callbacks and owner and starts at its
 * cursor.
 */
#include "properties/UEnum.h"

#include <new>

#include "framework/Adapters.h"
#include "framework/Frame.h"

namespace {

constexpr SourceFile kUenum{"uenum", nullptr};
constexpr SourceFile kUpdaxutl{"updaxutl", nullptr};
constexpr Worker kClone{&kUenum, "JEnumDataHolder<struct IEnumVARIANT,struct tagVARIANT,struct IUnknown *>::Clone"};
constexpr Worker kNext{&kUpdaxutl, "nextCb"};

// Next and Skip of both enumerators over one step function (VARIANT* -> HRESULT).
template <class Step>
HRESULT NextSteps(ULONG celt, VARIANT* rgVar, ULONG* pCeltFetched, Step&& step) {
  // The fetched count may be null only for at most one element, where the result alone tells
  // whether it came.
  if (!rgVar || (celt > 1 && !pCeltFetched)) return E_INVALIDARG;
  HRESULT hr = S_OK;
  ULONG fetched = 0;
  for (ULONG i = 0; i < celt; ++i) {
    hr = step(&rgVar[i]);
    // The end (S_FALSE) and a failure both stop the loop and become the result, with the elements
    // already filled still counted. With 3 items, the cursor at 1 and celt 5, two are filled, the
    // third step answers S_FALSE and fetched is 2.
    if (hr != S_OK) break;
    ++fetched;
  }
  if (pCeltFetched) *pCeltFetched = fetched;
  return hr;
}

template <class Step>
HRESULT SkipSteps(ULONG celt, Step&& step) {
  for (ULONG i = 0; i < celt; ++i) {
    const HRESULT hr = step(nullptr);
    if (hr != S_OK) return hr;
  }
  return S_OK;
}

}  // namespace

// ---- JEnumDataHolder ---------------------------------------------------------

JEnumDataHolder::JEnumDataHolder(REFIID iid, NextCallback next, CopyCallback copy, ReleaseCallback release,
                                 IUnknown* owner)
    : EnumVariantBase(iid, owner), m_next(next), m_copy(copy), m_release(release) {}

JEnumDataHolder::~JEnumDataHolder() {
  if (m_items) {
    // Runs before the base destructor releases the owner, so the owner is still held while its
    // items go.
    if (m_release)
      for (ULONG i = 0; i < m_count; ++i) m_release(&m_items[i]);
    delete[] m_items;
    m_items = nullptr;
  }
}

HRESULT JEnumDataHolder::Allocate(ULONG count) {
  // A second array would lose the first one and the references in it.
  if (m_items) return E_UNEXPECTED;
  if (count == 0) return E_INVALIDARG;
  // Zeroed, so that an item the creator could not fill releases nothing.
  m_items = new (std::nothrow) IUnknown*[count]();
  if (!m_items) return E_OUTOFMEMORY;
  m_count = count;
  return S_OK;
}

STDMETHODIMP JEnumDataHolder::Next(ULONG celt, VARIANT* rgVar, ULONG* pCeltFetched) {
  return RunInFrame([&] {
    return NextSteps(celt, rgVar, pCeltFetched, [&](VARIANT* v) { return m_next(v, m_items, m_count, &m_cursor); });
  });
}

STDMETHODIMP JEnumDataHolder::Skip(ULONG celt) {
  return RunInFrame(
      [&] { return SkipSteps(celt, [&](VARIANT* v) { return m_next(v, m_items, m_count, &m_cursor); }); });
}

STDMETHODIMP JEnumDataHolder::Clone(IEnumVARIANT** ppEnum) {
  return RunInFrame([&]() -> HRESULT {
    if (!ppEnum) return E_INVALIDARG;
    *ppEnum = nullptr;
    auto* clone = new (std::nothrow) JEnumDataHolder(m_iid, m_next, m_copy, m_release, m_owner);
    if (!clone) return E_OUTOFMEMORY;
    ComPtr<IEnumVARIANT> holder(clone);  // destroys a partly built clone on failure
    if (m_items) {
      HRESULT hr = clone->Allocate(m_count);
      RETURN_IF_FAILED_AT(kClone.At(kUnstatedLine), hr);
      // The slots start null, so if a copy fails midway the clone's destructor releases just those
      // already filled.
      for (ULONG i = 0; i < m_count; ++i) {
        hr = m_copy(&clone->m_items[i], &m_items[i]);
        RETURN_IF_FAILED_AT(kClone.At(kUnstatedLine), hr);
      }
    }
    clone->m_cursor = m_cursor;
    *ppEnum = holder.Detach();
    return S_OK;
  });
}

HRESULT nextCb(VARIANT* out, IUnknown** items, ULONG count, ULONG* cursor) {
  if (*cursor >= count) return S_FALSE;
  // Skipping never looks at the item, so Skip can pass a slot on which Next fails.
  if (!out) {
    ++*cursor;
    return S_OK;
  }
  // Sets VT_EMPTY without releasing earlier contents, so the caller finds an empty VARIANT if a
  // later step fails.
  VariantInit(out);
  IUnknown* item = items[*cursor];
  if (!item) return ReportFailure(E_POINTER, kNext.At(kUnstatedLine));
  IDispatch* dispatch = nullptr;
  const HRESULT hr = item->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&dispatch));
  RETURN_IF_FAILED_AT(kNext.At(kUnstatedLine), Delivered(hr, dispatch));
  out->vt = VT_DISPATCH;
  // The reference from QueryInterface passes to the VARIANT, and the caller drops it with
  // VariantClear.
  out->pdispVal = dispatch;
  ++*cursor;
  return S_OK;
}

HRESULT copyCb(IUnknown** destination, IUnknown** source) {
  if (!destination || !source) return E_FAIL;
  *destination = *source;
  // A null item copies as null and succeeds, so an unfilled slot does not stop a clone.
  if (*destination) (*destination)->AddRef();
  return S_OK;
}

void releaseCb(IUnknown** item) {
  if (item && *item) {
    (*item)->Release();
    *item = nullptr;
  }
}

// ---- CallbackEnumVARIANT -----------------------------------------------------

CallbackEnumVARIANT::CallbackEnumVARIANT(REFIID iid, NextCallback next, IUnknown* owner, ULONG userData,
                                         CloneCallback clone, DestroyCallback destroy)
    : EnumVariantBase(iid, owner), m_userData(userData), m_next(next), m_clone(clone), m_destroy(destroy) {}

CallbackEnumVARIANT::~CallbackEnumVARIANT() {
  if (m_destroy) m_destroy(m_userData, m_owner);
}

STDMETHODIMP CallbackEnumVARIANT::Next(ULONG celt, VARIANT* rgVar, ULONG* pCeltFetched) {
  return RunInFrame([&] {
    return NextSteps(celt, rgVar, pCeltFetched, [&](VARIANT* v) { return m_next(v, m_userData, &m_cursor, m_owner); });
  });
}

STDMETHODIMP CallbackEnumVARIANT::Skip(ULONG celt) {
  return RunInFrame(
      [&] { return SkipSteps(celt, [&](VARIANT* v) { return m_next(v, m_userData, &m_cursor, m_owner); }); });
}

STDMETHODIMP CallbackEnumVARIANT::Clone(IEnumVARIANT** ppEnum) {
  return RunInFrame([&]() -> HRESULT {
    if (!ppEnum) return E_INVALIDARG;
    *ppEnum = nullptr;
    auto* clone = new (std::nothrow) CallbackEnumVARIANT(m_iid, m_next, m_owner, m_userData, m_clone, m_destroy);
    if (!clone) return E_OUTOFMEMORY;
    ComPtr<IEnumVARIANT> holder(clone);
    clone->m_cursor = m_cursor;
    HRESULT hr = S_OK;
    // The hook runs after the cursor is copied, so it can adjust both values; without one, the
    // clone keeps the same user data.
    if (m_clone) {
      hr = m_clone(&clone->m_userData, &clone->m_cursor, &m_owner);
      if (hr < 0) return hr;  // the holder destroys the clone
    }
    *ppEnum = holder.Detach();
    return hr;
  });
}

HRESULT NewCallbackEnumerator(CallbackEnumVARIANT::NextCallback next, IUnknown* owner, IUnknown** ppEnumerator) {
  auto* enumerator = new (std::nothrow) CallbackEnumVARIANT(IID_IEnumVARIANT, next, owner);
  if (!enumerator) return E_OUTOFMEMORY;
  // The count starts at 0, so this is the caller's one reference.
  enumerator->AddRef();
  *ppEnumerator = enumerator;
  return S_OK;
}
