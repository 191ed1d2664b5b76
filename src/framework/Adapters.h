// Argument adapters of the one-line member forms. A member that converts a
// client argument before its one internal call names the conversion in the
// call instead of writing it out:
//
//   STDMETHODIMP Reorder(IDispatch* target, LONG value) override {
//     return Forward(&IRefPlaneItemInternal::Reorder, Identity(target, ZQ_SITE(477)), value);
//   }
//
// The forms check every adapter first (a null object or output, a count its
// array does not hold, is E_INVALIDARG before any host call), then query the
// outer object for the internal interface, then resolve the adapters in
// argument order (those wrapped in ResolvedFirst before the others; the
// first failure ends the member, reported at the adapter's site), then make
// the call with what they resolved to. Any other
// argument passes unchanged. What an adapter resolved to (an owned list, a
// converted value) lives until the member returns.
//
// An adapter is a class deriving from Adapter with Check() (no host call but
// the conversion of a client's VARIANT, a count's say),
// Resolve(), Resolve(IUnknown* outer) or ResolveWith(I* internal) and Pass(); one that stands for
// several parameters of the internal call gives PassAll(), a std::tuple of
// them (the Add form, AddNew, takes it, and tells an adapter with Made() that
// the host made the new object).
#pragma once

#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "AutomationUtilities.h"
#include "ObjectConversion.h"

namespace adapt {

// The base every adapter derives from (how the forms tell them apart).
struct Adapter {};

template <class A>
inline constexpr bool kIsAdapter = std::is_base_of_v<Adapter, std::remove_cvref_t<A>>;

// The base of the object adapters: the client's object, the site where its
// conversion reports, and what it resolved to (one reference, released when
// the member returns), passed on.
template <class In>
class ObjectAdapter : public Adapter {
 public:
  explicit ObjectAdapter(In* object, const ReportSite& site = ReportSite{}) : object_(object), site_(site) {}
  HRESULT Check() const { return object_ ? S_OK : E_INVALIDARG; }
  IUnknown* Pass() const { return value_.Get(); }

 protected:
  In* object_;
  ReportSite site_;
  ComPtr<IUnknown> value_;
};

// An object argument's identity (its IUnknown): a null object is E_INVALIDARG,
// a failed query is reported at the site, an answer without an interface is
// E_POINTER.
class Identity : public ObjectAdapter<IUnknown> {
 public:
  using ObjectAdapter::ObjectAdapter;
  HRESULT Resolve() { return IdentityOf(object_, &value_, site_); }
};

// The same where an answer without an interface (E_POINTER) is reported at
// the site too.
class ReportedIdentity : public Identity {
 public:
  using Identity::Identity;
  HRESULT Resolve() { return ReportIfFailed(IdentityOf(object_, &value_, ReportSite{}), site_); }
};

// An optional object argument: Nothing passes null, anything else its identity
// as above.
class OptionalIdentity : public ObjectAdapter<IUnknown> {
 public:
  using ObjectAdapter::ObjectAdapter;
  HRESULT Check() const { return S_OK; }
  HRESULT Resolve() { return object_ ? IdentityOf(object_, &value_, site_) : S_OK; }
};

// The host object behind an automation object (the host's
// GetInternalObjectFromDispatch): a null object is E_INVALIDARG, a failure is
// reported at the site, success without an object is E_POINTER.
class HostObject : public ObjectAdapter<IDispatch> {
 public:
  using ObjectAdapter::ObjectAdapter;
  HRESULT Resolve();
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
class HostObjectOrSelf : public ObjectAdapter<IDispatch> {
 public:
  using ObjectAdapter::ObjectAdapter;
  HRESULT Resolve() { return HostObjectOrSelfOf(object_, value_.put(), site_); }
};

// The list form: a client's first count automation objects, each as
// HostObjectOrSelfOf makes it, in array order, remembering which were host
// objects (those a reference-replacing member resets and transmigrates one by
// one). A count of 0 reads nothing and leaves no array (Objects() is null);
// otherwise the array is checked first (CheckClientArray: a negative count, a
// null array or one that does not hold count objects is E_INVALIDARG), its
// objects are read as IDispatch (GetValuesFromSafeArray, failure returned), a
// null one is E_INVALIDARG (both reported at readSite), and the first failure
// ends it, reported at the site as HostObjectOrSelfOf reports. Every object is
// released when the list goes; a failed Resolve leaves the list empty.
class HostObjectList {
 public:
  HRESULT Resolve(LONG count, SAFEARRAY* array, const ReportSite& site = ReportSite{},
                  const ReportSite& readSite = ReportSite{});
  LONG Count() const { return static_cast<LONG>(objects_.size()); }
  // The objects as the host takes them, or null for an empty list.
  IUnknown** Objects() { return objects_.size() ? objects_.data() : nullptr; }
  IUnknown* operator[](LONG index) { return objects_[static_cast<std::size_t>(index)]; }
  bool IsHostObject(LONG index) const { return hostObjects_[static_cast<std::size_t>(index)]; }

 private:
  OwnedInterfaces<IUnknown> objects_;
  std::vector<bool> hostObjects_;
};

// The base of the adapters that pass a pointer the client gave as it is,
// once checked: the pointer and where a refusal is reported.
template <class T>
class CheckedPointer : public Adapter {
 public:
  explicit CheckedPointer(T* pointer, const ReportSite& site = ReportSite{}) : pointer_(pointer), site_(site) {}
  HRESULT Resolve() const { return S_OK; }
  T* Pass() const { return pointer_; }

 protected:
  T* pointer_;
  ReportSite site_;
};

// The base of the outputs passed on to the host as the client gave them:
// when the call fails, what it left in an output that holds a reference (an
// object, a text, an array, a VARIANT) is dropped, neither handed to the
// client nor released (Forward's finishing step); a number is left as the
// call left it.
template <class T>
class PassedOutput : public CheckedPointer<T> {
 public:
  using CheckedPointer<T>::CheckedPointer;
  HRESULT Finish(HRESULT hr) {
    if constexpr (call_outputs::kDroppable<T>) return DropIfFailed(hr, *this->pointer_);
    return hr;
  }
};

// An output the member clears before any host call: a null output is
// E_INVALIDARG (reported at the site, if one is given); the pointee is
// value-initialised (null, 0, 0.0, VARIANT_FALSE) and the output passed on.
template <class T>
class Cleared : public PassedOutput<T> {
 public:
  explicit Cleared(T* out, const ReportSite& site = ReportSite{}) : PassedOutput<T>(out, site) {}
  HRESULT Check() const {
    if (!this->pointer_) return ReportIfFailed(E_INVALIDARG, this->site_);
    *this->pointer_ = T{};
    return S_OK;
  }
};

// An output that must not be null (E_INVALIDARG before any host call,
// reported at the site if one is given), passed on as it is.
template <class T>
class Output : public PassedOutput<T> {
 public:
  explicit Output(T* out, const ReportSite& site = ReportSite{}) : PassedOutput<T>(out, site) {}
  HRESULT Check() const { return this->pointer_ ? S_OK : ReportIfFailed(E_INVALIDARG, this->site_); }
};

// An output the host fills in a local: a null output is E_INVALIDARG before
// any host call; the output receives the value once the call succeeds and is
// left alone when it fails. Forward's finishing step.
template <class T>
class OutputOnSuccess : public Adapter {
 public:
  explicit OutputOnSuccess(T* out) : out_(out) {}
  HRESULT Check() const { return out_ ? S_OK : E_INVALIDARG; }
  HRESULT Resolve() const { return S_OK; }
  T* Pass() { return &value_; }
  HRESULT Finish(HRESULT hr) {
    if (SUCCEEDED(hr)) *out_ = value_;
    return hr;
  }

 private:
  T* out_;
  T value_{};
};

// An object or pointer argument that must not be null (E_INVALIDARG before
// any host call), passed on as the client gave it.
template <class T>
class Required : public CheckedPointer<T> {
 public:
  explicit Required(T* pointer) : CheckedPointer<T>(pointer) {}
  HRESULT Check() const { return this->pointer_ ? S_OK : E_INVALIDARG; }
};

// A number the client gives (an index, an occurrence) that must be at least
// `least` (E_INVALIDARG before any host call), passed on unchanged.
class AtLeast : public Adapter {
 public:
  AtLeast(LONG value, LONG least) : value_(value), least_(least) {}
  HRESULT Check() const { return value_ >= least_ ? S_OK : E_INVALIDARG; }
  HRESULT Resolve() const { return S_OK; }
  LONG Pass() const { return value_; }

 private:
  LONG value_;
  LONG least_;
};

// The outer object (the host object the member's class serves), as the form
// fetched it: for a worker that needs it beside the internal interface.
class OuterObject : public Adapter {
 public:
  HRESULT Check() const { return S_OK; }
  HRESULT Resolve(IUnknown* outer) {
    outer_ = outer;
    return S_OK;
  }
  IUnknown* Pass() const { return outer_; }

 private:
  IUnknown* outer_ = nullptr;
};

// An array argument's holder (SAFEARRAY**) that must not be null
// (E_INVALIDARG), passed on as the array it holds, unchecked: for the
// pass-through adders that hand the host the client's array as it is.
class HeldArray : public Adapter {
 public:
  explicit HeldArray(SAFEARRAY** holder) : holder_(holder) {}
  HRESULT Check() const { return holder_ ? S_OK : E_INVALIDARG; }
  HRESULT Resolve() const { return S_OK; }
  SAFEARRAY* Pass() const { return *holder_; }

 private:
  SAFEARRAY** holder_;
};

// What a client's count and array must be beyond CheckClientArray: the
// smallest count (1: at least one element), and where a refusal is reported
// (line 0: not reported).
struct ArrayRule {
  LONG least = 0;
  ReportSite site{};
  // A count of 0 needs no array: the holder and the array it holds are not
  // looked at, nothing is read and the host gets a null array.
  bool zeroNeedsNoArray = false;
};
// The rule of the adders whose host takes a count of 0 without an array.
inline constexpr ArrayRule kZeroNeedsNoArray{.zeroNeedsNoArray = true};

// A client's count and array (the holder as the automation member receives
// it): a null holder, a count below the rule's least and whatever
// CheckClientArray refuses are E_INVALIDARG, reported at the rule's site;
// passed on as the array, for the host to read.
class ClientArray : public Adapter {
 public:
  ClientArray(LONG count, SAFEARRAY** holder, ClientElements elements, const ArrayRule& rule = {})
      : count_(count), holder_(holder), elements_(elements), rule_(rule) {}
  HRESULT Check() const;
  HRESULT Resolve() const { return S_OK; }
  SAFEARRAY* Pass() const { return Empty() ? nullptr : *holder_; }

 protected:
  // A count of 0 the rule lets through without an array.
  bool Empty() const { return count_ == 0 && rule_.zeroNeedsNoArray; }

  LONG count_;
  SAFEARRAY** holder_;
  ClientElements elements_;
  ArrayRule rule_;
};

// A client's count and array of objects, checked as above, unpacked into a
// list the adapter owns (each object with one reference, released when the
// member returns); a null object in it is E_INVALIDARG. Passed on as the
// list's IUnknown** (count entries).
class ClientObjectList : public ClientArray {
 public:
  ClientObjectList(LONG count, SAFEARRAY** holder, const ArrayRule& rule = {})
      : ClientArray(count, holder, ClientElements::Objects, rule) {}
  HRESULT Resolve();
  IUnknown** Pass() { return list_.data(); }

 protected:
  OwnedList list_;
};

// The same, each object turned into the host object behind it (the
// framework-automation module's GetInternalObjectFromDispatch): the first
// conversion that fails, or gives nothing (E_POINTER), ends it. Passed on as
// the list of host objects.
class ClientHostObjectList : public ClientObjectList {
 public:
  using ClientObjectList::ClientObjectList;
  HRESULT Resolve();
};

// An optional VARIANT argument as a number: left out (VT_EMPTY, VT_ERROR) the
// default; given, the automation utilities' conversion (104 to a long, 107 to
// a double), whose failure is returned, reported at the site.
template <class T>
class OptionalNumber : public Adapter {
 public:
  OptionalNumber(const VARIANT& value, T fallback, const ReportSite& site = ReportSite{})
      : value_(value), result_(fallback), site_(site) {}
  HRESULT Check() const { return S_OK; }
  HRESULT Resolve();
  T Pass() const { return result_; }

 private:
  VARIANT value_;
  T result_;
  ReportSite site_;
};
template <>
HRESULT OptionalNumber<LONG>::Resolve();
template <>
HRESULT OptionalNumber<DOUBLE>::Resolve();
using OptionalLong = OptionalNumber<LONG>;
using OptionalDouble = OptionalNumber<DOUBLE>;

// A value the class works out itself when the adapters resolve, in argument
// order: work(&value) fills it (its failure ends the member); passed on as
// the value. For a conversion of one class:
//
//   Computed<LONG>([&](LONG* hostKind) { return kLipKind.FromOptional(kind, hostKind); })
template <class T, class Work>
class ComputedValue : public Adapter {
 public:
  explicit ComputedValue(Work work) : work_(std::move(work)) {}
  HRESULT Check() const { return S_OK; }
  HRESULT Resolve() { return work_(&value_); }
  const T& Pass() const { return value_; }

 private:
  Work work_;
  T value_{};
};
template <class T, class Work>
ComputedValue<T, Work> Computed(Work work) {
  return ComputedValue<T, Work>(std::move(work));
}

// A text output the host fills with one character more than the client sees
// (its last, which the client never gets): a null output is E_INVALIDARG
// before any host call; once the call succeeds the output receives the text
// less that character (an empty text: an empty one) and the member S_OK; a
// failed call leaves the output alone (what it left in the local text is
// dropped). Forward's finishing step.
class TextLessLast : public Adapter {
 public:
  explicit TextLessLast(BSTR* out) : out_(out) {}
  HRESULT Check() const { return out_ ? S_OK : E_INVALIDARG; }
  HRESULT Resolve() const { return S_OK; }
  BSTR* Pass() { return text_.put(); }
  HRESULT Finish(HRESULT hr);

 private:
  BSTR* out_;
  BStr text_;
};

// Where the internal call of the Add form takes the new object's output,
// when that is not its last parameter.
struct NewObjectOut {};
inline constexpr NewObjectOut kNewObject{};

// What the forms do with each argument.
template <class A>
HRESULT Check(const A& arg) {
  if constexpr (kIsAdapter<A>) return arg.Check();
  else return S_OK;
}
template <class A, class I = IUnknown>
HRESULT Resolve(A& arg, IUnknown* outer = nullptr, [[maybe_unused]] I* internal = nullptr) {
  if constexpr (!kIsAdapter<A>) {
    return S_OK;
  } else if constexpr (requires { arg.ResolveWith(internal); }) {
    return arg.ResolveWith(internal);
  } else if constexpr (requires { arg.Resolve(outer); }) {
    return arg.Resolve(outer);
  } else {
    return arg.Resolve();
  }
}
template <class A>
decltype(auto) Pass(A&& arg) {
  if constexpr (kIsAdapter<A>) return arg.Pass();
  else return std::forward<A>(arg);
}
// The parameters an argument stands for, as a tuple: an adapter's PassAll(),
// its Pass(), the new object's output at the marker, or the argument itself.
template <class A>
auto PassTuple(A&& arg, IUnknown** created) {
  using Plain = std::remove_cvref_t<A>;
  if constexpr (std::is_same_v<Plain, NewObjectOut>) {
    return std::tuple<IUnknown**>(created);
  } else if constexpr (kIsAdapter<A> && requires { arg.PassAll(); }) {
    return arg.PassAll();
  } else if constexpr (kIsAdapter<A>) {
    return std::tuple<decltype(arg.Pass())>(arg.Pass());
  } else {
    return std::forward_as_tuple(std::forward<A>(arg));
  }
}
template <class... A>
inline constexpr bool kHasNewObjectOut = (std::is_same_v<std::remove_cvref_t<A>, NewObjectOut> || ...);

// What the internal call answered, after each adapter with a finishing step
// (Finish(hr), in argument order) has seen it: Forward's result.
template <class A>
HRESULT Finish(A& arg, HRESULT hr) {
  if constexpr (kIsAdapter<A> && requires { arg.Finish(hr); }) return arg.Finish(hr);
  else return hr;
}
template <class... A>
HRESULT FinishAll(HRESULT hr, A&... args) {
  ((hr = Finish(args, hr)), ...);
  return hr;
}

// Tells each adapter with a step for it (Made(), in argument order) that the
// host's add gave its new object: what the adapter did for the add stays,
// whatever the hand-out of the new object answers.
template <class A>
void Made(A& arg) {
  if constexpr (kIsAdapter<A> && requires { arg.Made(); }) arg.Made();
}
template <class... A>
void MadeAll(A&... args) {
  (Made(args), ...);
}

// An adapter resolved before every other argument of its member, whatever
// its place among them: the host receives it where it stands, but it is
// converted first (and its failure ends the member first). Every other step
// is the wrapped adapter's own, as if it stood unwrapped: its check, what it
// passes (Pass(), or PassAll() for several parameters), its finishing step
// (Finish) and its step once the host made the new object (Made); a step the
// wrapped adapter lacks, the wrapper lacks too. It refers to the adapter it
// wraps, a temporary of the member's call:
//
//   AddNew(&I::Add, ppNew, ZQ_NEW(0), HostObjectOrSelf(a), ..., ResolvedFirst(ObjectInVector(m)))
template <class A>
class ResolvedFirst : public Adapter {
 public:
  explicit ResolvedFirst(A&& inner) : inner_(inner) {}
  HRESULT Check() const { return adapt::Check(inner_); }
  template <class I>
  HRESULT ResolveEarly(IUnknown* outer, I* internal) {
    return adapt::Resolve(inner_, outer, internal);
  }
  HRESULT Resolve() const { return S_OK; }
  decltype(auto) Pass() { return adapt::Pass(inner_); }
  auto PassAll()
    requires requires(A& a) { a.PassAll(); }
  {
    return inner_.PassAll();
  }
  HRESULT Finish(HRESULT hr)
    requires requires(A& a) { a.Finish(S_OK); }
  {
    return inner_.Finish(hr);
  }
  void Made()
    requires requires(A& a) { a.Made(); }
  {
    inner_.Made();
  }

 private:
  A& inner_;
};

// The first pass of the resolution: the arguments resolved first.
template <class A, class I>
HRESULT ResolveEarly([[maybe_unused]] A& arg, [[maybe_unused]] IUnknown* outer, [[maybe_unused]] I* internal) {
  if constexpr (requires { arg.ResolveEarly(outer, internal); }) return arg.ResolveEarly(outer, internal);
  else return S_OK;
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
  ((hr = SUCCEEDED(hr) ? ResolveEarly(args, nullptr, static_cast<IUnknown*>(nullptr)) : hr), ...);
  ((hr = SUCCEEDED(hr) ? Resolve(args) : hr), ...);
  return hr;
}
// The same for the forms, which hand the adapters that want it the outer
// object (Resolve(IUnknown* outer)) or the internal interface the form
// queried (ResolveWith(I* internal), for an adapter whose work needs the
// class's own host object, as the delete edits' carried references do).
template <class I, class... A>
HRESULT ResolveAllOn([[maybe_unused]] IUnknown* outer, [[maybe_unused]] I* internal, A&... args) {
  HRESULT hr = S_OK;
  ((hr = SUCCEEDED(hr) ? ResolveEarly(args, outer, internal) : hr), ...);
  ((hr = SUCCEEDED(hr) ? Resolve(args, outer, internal) : hr), ...);
  return hr;
}

}  // namespace adapt

using adapt::ArrayRule;
using adapt::kZeroNeedsNoArray;
using adapt::AtLeast;
using adapt::Cleared;
using adapt::ClientArray;
using adapt::Computed;
using adapt::HeldArray;
using adapt::HostObject;
using adapt::ClientHostObjectList;
using adapt::HostObjectList;
using adapt::HostObjectOrSelf;
using adapt::HostObjectOrSelfOf;
using adapt::Identity;
using adapt::kNewObject;
using adapt::ClientObjectList;
using adapt::OptionalDouble;
using adapt::OptionalIdentity;
using adapt::OptionalLong;
using adapt::OuterObject;
using adapt::Output;
using adapt::OutputOnSuccess;
using adapt::ReportedIdentity;
using adapt::Required;
using adapt::ResolvedFirst;
using adapt::TextLessLast;
