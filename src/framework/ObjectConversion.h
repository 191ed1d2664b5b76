// Handing host objects to automation clients: an internal object reaches the
// caller as its IDispatch (the host answers with the object's automation face).
#pragma once

#include <new>

#include "base/jarray.h"

#include "Frame.h"

// A host answer of success that did not deliver its object is E_POINTER.
inline HRESULT Delivered(HRESULT hr, const void* object) { return SUCCEEDED(hr) && !object ? E_POINTER : hr; }

// What ReturnNewObject answers when the object is missing or has no
// automation face.
enum class NewObjectFailure {
  Own,            // a missing object is E_POINTER; a failed IDispatch query returns its own failure
  MissingIsFail,  // a missing object is E_FAIL; a failed query its own failure
  AllFail,        // a missing object, a failed query and a query that gives nothing are E_FAIL
  MissingIsUnexpected,  // a missing object is E_UNEXPECTED; a failed query its own failure
};
// What a missing new object answers.
constexpr HRESULT MissingNewObject(NewObjectFailure failure) {
  return failure == NewObjectFailure::Own                   ? E_POINTER
         : failure == NewObjectFailure::MissingIsUnexpected ? E_UNEXPECTED
                                                            : E_FAIL;
}

// The one way an object reaches the caller on success only: every Add's new
// host object, and every getter that hands out on success (GetDispatch with
// ZQ_ON_SUCCESS, the collections' Item). The object is asked for IDispatch
// (the host makes its automation face then) into a local, which reaches
// *ppOut with one reference on success only; a failed query, or one that
// gives nothing (E_POINTER), is reported at the site (line 0: not reported).
// The host keeps a new object whatever happens here. A null output is
// E_INVALIDARG; a missing object is not reported.
HRESULT ReturnNewObject(IUnknown* object, IDispatch** ppOut, const ReportSite& site,
                        NewObjectFailure failure = NewObjectFailure::Own);

// Queries the object for IDispatch straight into *ppOut: a failed query
// leaves it null. Reported at the site; a null object is E_POINTER.
HRESULT DispatchDirect(IUnknown* object, IDispatch** ppOut, const ReportSite& site);

// Queries an object for I (identifier from InterfaceIdOf) into *out. A null
// object, or an answer of S_OK without an interface, is E_POINTER, so callers
// never meet a null interface.
template <class I>
HRESULT QueryNonNull(IUnknown* object, ComPtr<I>* out) {
  if (!object) return E_POINTER;
  const HRESULT hr = object->QueryInterface(InterfaceIdOf<I>::value, out->put_void());
  if (SUCCEEDED(hr) && !*out) return E_POINTER;
  return hr;
}

// The object a host getter of the source hands out (one IUnknown** output),
// queried for I: the getter's failure, else QueryNonNull's answer (a getter
// that hands out nothing is E_POINTER). The object itself is not kept.
template <class I, class Source, class Getter>
HRESULT FetchAs(Source* source, HRESULT (Getter::*get)(IUnknown**), ComPtr<I>* out) {
  ComPtr<IUnknown> object;
  RETURN_IF_FAILED(DropIfFailed((source->*get)(object.put()), object));
  return QueryNonNull(object.Get(), out);
}

// An object argument's identity (its IUnknown) for the host: a null object is
// E_INVALIDARG; a failed query is reported at the site (line 0: not
// reported); an answer without an interface is E_POINTER.
HRESULT IdentityOf(IUnknown* object, ComPtr<IUnknown>* identity, const ReportSite& site);

// The one owner of arrays of interface pointers: each non-null element is
// released when the owner goes. Made with a count, it is a zeroed array for a
// host call to fill (data(), size()); made empty, it is a list a host call
// appends to or reads (get(): the host's JArray, each element appended with
// one reference). std::bad_alloc when the storage cannot be had.
template <class I>
class OwnedInterfaces {
 public:
  OwnedInterfaces() = default;
  explicit OwnedInterfaces(std::size_t count) {
    if (count > static_cast<std::size_t>(0x7FFFFFFF) || FAILED(items_.SetSize(static_cast<LONG>(count))))
      throw std::bad_alloc();
    for (LONG i = 0; i < items_.GetSize(); ++i) items_[i] = nullptr;
  }
  OwnedInterfaces(const OwnedInterfaces&) = delete;
  OwnedInterfaces& operator=(const OwnedInterfaces&) = delete;
  ~OwnedInterfaces() {
    for (LONG i = 0; i < items_.GetSize(); ++i)
      if (items_[i]) items_[i]->Release();
  }
  I** data() { return items_.GetData(); }
  std::size_t size() const { return static_cast<std::size_t>(items_.GetSize()); }
  I*& operator[](std::size_t index) { return items_[static_cast<LONG>(index)]; }
  JArray<I*>* get() { return &items_; }
  // Exchanges the elements (and who releases them) with another owner.
  void Swap(OwnedInterfaces& other) noexcept { items_.Swap(other.items_); }
  JArray<I*>& operator*() { return items_; }

 private:
  JArray<I*> items_;
};

// The growable list of IUnknown pointers the host's list calls take.
using OwnedList = OwnedInterfaces<IUnknown>;
