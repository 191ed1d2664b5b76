// Argument adapters of the one-line member forms. A member that converts a
// client argument before its one internal call names the conversion in the
// call instead of writing it out:
//
//   STDMETHODIMP Reorder(IDispatch* target, LONG value) override {
//     return Forward(&IRefPlaneItemInternal::Reorder, Identity(target, ZQ_SITE(477)), value);
//   }
//
// The forms check every adapter first (a null object or output is
// E_INVALIDARG before any host call), then query the outer object for the
// internal interface, then resolve the adapters in argument order (the first
// failure ends the member, reported at the adapter's site), then make the
// call with what they resolved to. Any other argument passes unchanged.
#pragma once

#include <type_traits>
#include <utility>
#include <vector>

#include "ObjectConversion.h"

namespace adapt {

// The base every adapter derives from (how the forms tell them apart).
struct Adapter {};

template <class A>
inline constexpr bool kIsAdapter = std::is_base_of_v<Adapter, std::remove_cvref_t<A>>;

// An object argument's identity (its IUnknown): a null object is E_INVALIDARG,
// a failed query is reported at the site, an answer without an interface is
// E_POINTER.
class Identity : public Adapter {
 public:
  explicit Identity(IUnknown* object, const ReportSite& site = ReportSite{}) : object_(object), site_(site) {}
  HRESULT Check() const { return object_ ? S_OK : E_INVALIDARG; }
  HRESULT Resolve() { return IdentityOf(object_, &value_, site_); }
  IUnknown* Pass() const { return value_.Get(); }

 private:
  IUnknown* object_;
  ReportSite site_;
  ComPtr<IUnknown> value_;
};

// An optional object argument: Nothing passes null, anything else its identity
// as above.
class OptionalIdentity : public Adapter {
 public:
  explicit OptionalIdentity(IUnknown* object, const ReportSite& site = ReportSite{}) : object_(object), site_(site) {}
  HRESULT Check() const { return S_OK; }
  HRESULT Resolve() { return object_ ? IdentityOf(object_, &value_, site_) : S_OK; }
  IUnknown* Pass() const { return value_.Get(); }

 private:
  IUnknown* object_;
  ReportSite site_;
  ComPtr<IUnknown> value_;
};

// The host object behind an automation object (the host's
// GetInternalObjectFromDispatch): a null object is E_INVALIDARG, a failure is
// reported at the site, success without an object is E_POINTER.
class HostObject : public Adapter {
 public:
  explicit HostObject(IDispatch* object, const ReportSite& site = ReportSite{}) : object_(object), site_(site) {}
  HRESULT Check() const { return object_ ? S_OK : E_INVALIDARG; }
  HRESULT Resolve();
  IUnknown* Pass() const { return value_.Get(); }

 private:
  IDispatch* object_;
  ReportSite site_;
  ComPtr<IUnknown> value_;
};

// The host object behind an automation object, else, when the host has none
// for it (GetInternalObjectFromDispatch fails or gives no object), the
// object's own IUnknown: into *resolved with one reference (nulled first).
// *isHostObject, when given, says which of the two it is. A null object or
// output is E_INVALIDARG, unreported; the own IUnknown's failed query is
// reported at the site and returned, its answer without an interface is
// E_POINTER.
HRESULT HostObjectOrSelfOf(IDispatch* object, IUnknown** resolved, const ReportSite& site = ReportSite{},
                           bool* isHostObject = nullptr);

// The adapter of the same: a null object is E_INVALIDARG before any host
// call, then HostObjectOrSelfOf.
class HostObjectOrSelf : public Adapter {
 public:
  explicit HostObjectOrSelf(IDispatch* object, const ReportSite& site = ReportSite{}) : object_(object), site_(site) {}
  HRESULT Check() const { return object_ ? S_OK : E_INVALIDARG; }
  HRESULT Resolve() { return HostObjectOrSelfOf(object_, value_.put(), site_); }
  IUnknown* Pass() const { return value_.Get(); }

 private:
  IDispatch* object_;
  ReportSite site_;
  ComPtr<IUnknown> value_;
};

// The list form: a client's first count automation objects, each as
// HostObjectOrSelfOf makes it, in array order, remembering which were host
// objects (those a reference-replacing member resets and transmigrates one by
// one). A count of 0 reads nothing and leaves no array (Objects() is null);
// otherwise the array is checked first (CheckClientArray: a negative count, a
// null array or one that does not hold count objects is E_INVALIDARG), its
// objects are read as IDispatch (GetValuesFromSafeArray, failure returned), a
// null one is E_INVALIDARG, and the first failure ends it, reported at the
// site as HostObjectOrSelfOf reports. Every object is released when the list
// goes; a failed Resolve leaves the list empty.
class HostObjectList {
 public:
  HRESULT Resolve(LONG count, SAFEARRAY* array, const ReportSite& site = ReportSite{});
  LONG Count() const { return static_cast<LONG>(objects_.size()); }
  // The objects as the host takes them, or null for an empty list.
  IUnknown** Objects() { return objects_.size() ? objects_.data() : nullptr; }
  IUnknown* operator[](LONG index) { return objects_[static_cast<std::size_t>(index)]; }
  bool IsHostObject(LONG index) const { return hostObjects_[static_cast<std::size_t>(index)]; }

 private:
  OwnedInterfaces<IUnknown> objects_;
  std::vector<bool> hostObjects_;
};

// An output the member clears before any host call: a null output is
// E_INVALIDARG; the pointee is value-initialised (null, 0, 0.0, VARIANT_FALSE)
// and the output passed on.
template <class T>
class Cleared : public Adapter {
 public:
  explicit Cleared(T* out) : out_(out) {}
  HRESULT Check() const {
    if (!out_) return E_INVALIDARG;
    *out_ = T{};
    return S_OK;
  }
  HRESULT Resolve() const { return S_OK; }
  T* Pass() const { return out_; }

 private:
  T* out_;
};

// An output that must not be null (E_INVALIDARG before any host call), passed
// on as it is.
template <class T>
class Output : public Adapter {
 public:
  explicit Output(T* out) : out_(out) {}
  HRESULT Check() const { return out_ ? S_OK : E_INVALIDARG; }
  HRESULT Resolve() const { return S_OK; }
  T* Pass() const { return out_; }

 private:
  T* out_;
};

// What the forms do with each argument.
template <class A>
HRESULT Check(const A& arg) {
  if constexpr (kIsAdapter<A>) return arg.Check();
  else return S_OK;
}
template <class A>
HRESULT Resolve(A& arg) {
  if constexpr (kIsAdapter<A>) return arg.Resolve();
  else return S_OK;
}
template <class A>
decltype(auto) Pass(A&& arg) {
  if constexpr (kIsAdapter<A>) return arg.Pass();
  else return std::forward<A>(arg);
}

// Checks every argument, in order: the first failure.
template <class... A>
HRESULT CheckAll(const A&... args) {
  HRESULT hr = S_OK;
  ((hr = SUCCEEDED(hr) ? Check(args) : hr), ...);
  return hr;
}
// Resolves every argument, in order: the first failure.
template <class... A>
HRESULT ResolveAll(A&... args) {
  HRESULT hr = S_OK;
  ((hr = SUCCEEDED(hr) ? Resolve(args) : hr), ...);
  return hr;
}

}  // namespace adapt

using adapt::Cleared;
using adapt::HostObject;
using adapt::HostObjectList;
using adapt::HostObjectOrSelf;
using adapt::HostObjectOrSelfOf;
using adapt::Identity;
using adapt::OptionalIdentity;
using adapt::Output;

// A host answer of success that did not deliver its object is E_POINTER.
inline HRESULT Delivered(HRESULT hr, const void* object) { return SUCCEEDED(hr) && !object ? E_POINTER : hr; }
