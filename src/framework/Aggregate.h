// The automation object: a COM aggregate over a host object (its outer,
// controlling IUnknown) that implements one vtable interface and owns the
// standard dispatch object through which late-bound clients reach it.
//
// Fields, in order: the own table (InternalQueryInterface, deleting
// destructor), the outer IUnknown (uncounted), the inner non-delegating
// IUnknown with its reference count, the outer-forwarding IUnknown, the
// standard dispatch object, then the automation interface.
//
// A class states its options and its own members; its identifiers, its
// internal interface (Internal) and its report data (kSource) come from its
// row of the object map (idl/objectmap.txt, through AutomationIdentity and
// StatedInObjectMap, Identity.h), unless it states them itself. The member
// blocks it uses stack between its interface and the aggregate:
//
//   class CDRibs : public AutomationObject<CDRibs, IRibsAuto, CollectionMembers> {
//    public:
//     static constexpr CollectionOptions kCollection{.applicationLine = 86};
//     // a member that is one internal call with its arguments unchanged:
//     STDMETHODIMP put_Mode(LONG mode) override { return Forward(&IRibsInternal::SetMode, mode); }
//     // a member whose internal call yields an object handed out as its IDispatch:
//     STDMETHODIMP get_Profile(IDispatch** out) override {
//       return GetDispatch(&IRibsInternal::GetProfile, out, ZQ_ON_SUCCESS(412));
//     }
//   };
//   ZQ_OBJECT_MAP_ENTRY(CDRibs)
//
// A member block is a template <class Class, class Base> deriving from Base;
// AutomationObject<Class, Itf, A, B> derives from A<Class, B<Class,
// AutomationFace<Class, Itf>>>. A block's members are written without
// `override`: where the class's interface has the member they implement it,
// where it has not they are unused, so a block never forces members on an
// interface that lacks them.
//
// The creator makes the interface's generated face over the class
// (AutomationFaceOf, Frame.h; the class's source includes idl/<stem>_face.h),
// so a class is not final. The face is the exception boundary of every
// member: it opens the frame, calls the class's member non-virtually and
// catches, so members need neither. A member the interface has but no block
// or class implements (with the interface's signature) stops the build there.
#pragma once

#include <new>
#include <tuple>
#include <utility>

#include "Adapters.h"
#include "ObjectConversion.h"
#include "Frame.h"
#include "Identity.h"
#include "idl/part_identity.h"

class AggregatableBase;

namespace aggregate_detail {

// The class's own table: the internal QueryInterface and the deleting destructor.
class OwnTable {
 public:
  virtual HRESULT InternalQueryInterface(REFIID riid, void** ppv) = 0;
  virtual ~OwnTable() = default;

 protected:
  IUnknown* m_pOuter = nullptr;
};

// The non-delegating IUnknown that the outer object holds.
template <class Base>
class InnerUnknown : public IUnknown {
 public:
  STDMETHODIMP QueryInterface(REFIID riid, void** ppv) final {
    return RunInFrame([&]() -> HRESULT {
      if (!ppv) return E_INVALIDARG;
      if (IsEqualIID(riid, IID_IUnknown)) {
        *ppv = static_cast<IUnknown*>(this);
        ++m_cRef;
        return S_OK;
      }
      return static_cast<Base*>(this)->InternalQueryInterface(riid, ppv);
    });
  }
  STDMETHODIMP_(ULONG) AddRef() final {
    ZQ_METHOD_FRAME();
    return static_cast<ULONG>(++m_cRef);
  }
  STDMETHODIMP_(ULONG) Release() final {
    ZQ_METHOD_FRAME();
    const LONG count = --m_cRef;
    if (count == 0) delete static_cast<Base*>(this);
    return static_cast<ULONG>(count);
  }

 protected:
  LONG m_cRef = 0;
};

// An interface (IUnknown, or one derived from it) whose three IUnknown
// operations go to the outer object of Base, the class deriving from it.
template <class Base, class Interface = IUnknown>
class OuterForwarder : public Interface {
 public:
  STDMETHODIMP QueryInterface(REFIID riid, void** ppv) final {
    return static_cast<Base*>(this)->OuterUnknown()->QueryInterface(riid, ppv);
  }
  STDMETHODIMP_(ULONG) AddRef() final { return static_cast<Base*>(this)->OuterUnknown()->AddRef(); }
  STDMETHODIMP_(ULONG) Release() final { return static_cast<Base*>(this)->OuterUnknown()->Release(); }
};

// The interface a method pointer belongs to: I when given, else the class
// that declares the method (a method of a shared base interface needs I).
template <class I, class C>
struct InternalOf {
  using type = I;
};
template <class C>
struct InternalOf<void, C> {
  using type = C;
};

// The internal call's parameters of the Add form: each argument's (an
// adapter's may be several), the new object's output last unless an argument
// marks its place.
template <class... A>
auto AddParameters(IUnknown** created, A&&... args) {
  if constexpr (adapt::kHasNewObjectOut<A...>) {
    return std::tuple_cat(adapt::PassTuple(std::forward<A>(args), created)...);
  } else {
    return std::tuple_cat(adapt::PassTuple(std::forward<A>(args), created)..., std::tuple<IUnknown**>(created));
  }
}

}  // namespace aggregate_detail

class AggregatableBase : public aggregate_detail::OwnTable,
                         public aggregate_detail::InnerUnknown<AggregatableBase>,
                         public aggregate_detail::OuterForwarder<AggregatableBase> {
 public:
  AggregatableBase(const AggregatableBase&) = delete;
  AggregatableBase& operator=(const AggregatableBase&) = delete;

  // The outer object without AddRef: E_INVALIDARG for a null output, E_FAIL
  // when the object is not aggregated.
  HRESULT GetControllingUnknown(IUnknown** ppOuter) const;

  // The outer object, or the inner IUnknown when the object is not aggregated.
  IUnknown* OuterUnknown() const { return m_pOuter; }
  IUnknown* InnerIUnknown() { return static_cast<aggregate_detail::InnerUnknown<AggregatableBase>*>(this); }
  IUnknown* OuterForwardingIUnknown() { return static_cast<aggregate_detail::OuterForwarder<AggregatableBase>*>(this); }
  bool HasStandardDispatch() const { return m_pStdDisp != nullptr; }
  // The new object's first reference, taken by its creator's caller inside
  // the frame it already runs in: the inner IUnknown, its count raised.
  IUnknown* TakeFirstReference() {
    ++m_cRef;
    return InnerIUnknown();
  }

  // Queries the outer object for an internal interface. An answer of S_OK
  // without an object is E_POINTER, so callers never meet a null interface.
  template <class I>
  HRESULT QueryOuter(REFIID iid, ComPtr<I>* out) const {
    IUnknown* outer = nullptr;
    RETURN_IF_FAILED(GetControllingUnknown(&outer));
    const HRESULT hr = outer->QueryInterface(iid, out->put_void());
    if (SUCCEEDED(hr) && !*out) return E_POINTER;
    return hr;
  }

 protected:
  friend class aggregate_detail::InnerUnknown<AggregatableBase>;
  AggregatableBase() { m_pOuter = InnerIUnknown(); }
  ~AggregatableBase() override = default;

  IUnknown* m_pStdDisp = nullptr;
};

// A copy of an options value with one field changed: the step of the options'
// builders (ObjectConversion, NewObject, a settings row).
template <class T, class F, class V>
constexpr T WithField(T value, F T::*field, V&& changed) {
  value.*field = std::forward<V>(changed);
  return value;
}

// How an object that an internal call yields reaches the caller (ObjectConversion.h):
// directly (queried for IDispatch into the caller's output) or on success
// (queried into a local and stored only on success), reported at a site.
struct ObjectConversion {
  bool direct;
  ReportSite site;
  bool nothingIsNull = false;  // success without an object: the output null, S_OK (else E_POINTER)
  bool clearFirst = false;     // the output nulled before any host call

  // The same conversion where no object is Nothing.
  constexpr ObjectConversion OrNothing() const { return WithField(*this, &ObjectConversion::nothingIsNull, true); }
  // The same conversion with the output cleared first.
  constexpr ObjectConversion Cleared() const { return WithField(*this, &ObjectConversion::clearFirst, true); }
};
// In a member: the conversion with the member's own name and its report line
// (0: the member does not report a failed IDispatch query).
#define ZQ_DIRECT(line) (ObjectConversion{true, this->Site(__func__, (line))})
#define ZQ_ON_SUCCESS(line) (ObjectConversion{false, this->Site(__func__, (line))})

// Another hand-out of an Add's new object than its own IDispatch (the models'
// model of the new feature): the new object (not null), the caller's output,
// the Add's site.
using NewObjectHandOut = HRESULT (*)(IUnknown* created, IDispatch** ppOut, const ReportSite& site);

// The steps of an Add (the Add form, AddNew, below) whose failures may be
// reported at its site. The new object's failed IDispatch query is reported
// whatever the steps say; an allocation that fails while the adapters resolve
// throws std::bad_alloc and is never reported (E_OUTOFMEMORY at the face).
enum class AddStep : unsigned {
  Checks = 1u << 0,     // a null output and the adapters' checks
  Lookup = 1u << 1,     // the outer object and the internal interface
  Resolving = 1u << 2,  // the adapters resolved: arrays unpacked, objects and values converted
  HostAdd = 1u << 3,    // the host's add
  Missing = 1u << 4,    // the host's add succeeding without a new object
};

// Which failures of an Add are reported at its site: a set of steps. The
// usual sets are named (AddReports::Every); another is one of them with steps
// taken out or put in (AddReports::Every.Without(AddStep::Resolving)), or
// the steps named one by one (AddReports::Of(AddStep::HostAdd, AddStep::Missing)).
struct AddReports {
  unsigned steps = 0;

  static const AddReports NewObject;           // only the new object's failed IDispatch query
  static const AddReports ChecksAndNewObject;  // the argument checks (a null output too) and the new object's query
  static const AddReports AfterChecks;         // every failure after the argument checks
  static const AddReports Every;               // every failure, the argument checks too

  // The set of exactly these steps.
  template <class... S>
  static constexpr AddReports Of(S... step) {
    static_assert((std::is_same_v<S, AddStep> && ...), "steps of an Add");
    return AddReports{(0u | ... | static_cast<unsigned>(step))};
  }
  constexpr bool Reports(AddStep step) const { return (steps & static_cast<unsigned>(step)) != 0; }
  constexpr AddReports Without(AddStep step) const { return AddReports{steps & ~static_cast<unsigned>(step)}; }
  constexpr AddReports With(AddStep step) const { return AddReports{steps | static_cast<unsigned>(step)}; }
  constexpr bool operator==(const AddReports&) const = default;
};
inline constexpr AddReports AddReports::NewObject = AddReports::Of();
inline constexpr AddReports AddReports::ChecksAndNewObject = AddReports::Of(AddStep::Checks);
inline constexpr AddReports AddReports::AfterChecks =
    AddReports::Of(AddStep::Lookup, AddStep::Resolving, AddStep::HostAdd, AddStep::Missing);
inline constexpr AddReports AddReports::Every = AddReports::AfterChecks.With(AddStep::Checks);

// How an Add (the Add form, AddNew) hands back its new object and reports:
// ZQ_NEW(line) in a member, with the variations below.
struct NewObject {
  ReportSite site;
  NewObjectFailure failure = NewObjectFailure::Own;
  AddReports reports = AddReports::NewObject;
  bool clearFirst = false;  // the output nulled at entry
  bool hostFailureIsFail = false;  // a refused internal interface or a failed host add is E_FAIL
  NewObjectHandOut handOut = nullptr;

  // A missing new object is E_FAIL (ReturnNewObject's MissingIsFail).
  constexpr NewObject MissingIsFail() const {
    return WithField(*this, &NewObject::failure, NewObjectFailure::MissingIsFail);
  }
  // A missing new object is E_UNEXPECTED.
  constexpr NewObject MissingIsUnexpected() const {
    return WithField(*this, &NewObject::failure, NewObjectFailure::MissingIsUnexpected);
  }
  // Every failure of the host's part is E_FAIL: the internal interface, the
  // host's add, a missing new object or one without a face.
  constexpr NewObject AllFail() const {
    return WithField(WithField(*this, &NewObject::failure, NewObjectFailure::AllFail), &NewObject::hostFailureIsFail,
                     true);
  }
  constexpr NewObject Reporting(AddReports which) const { return WithField(*this, &NewObject::reports, which); }
  // The output nulled at entry, once it is known not to be null.
  constexpr NewObject Cleared() const { return WithField(*this, &NewObject::clearFirst, true); }
  constexpr NewObject HandedOutBy(NewObjectHandOut how) const { return WithField(*this, &NewObject::handOut, how); }
};
#define ZQ_NEW(line) (NewObject{this->Site(__func__, (line))})
// A report site of the member it is written in.
#define ZQ_SITE(line) (this->Site(__func__, (line)))

// The automation interface's IUnknown (every operation goes to the outer
// object) and the one-line member forms.
template <class Class, class Itf>
class AutomationFace : public Itf {
 public:
  using Interface = Itf;

  STDMETHODIMP QueryInterface(REFIID riid, void** ppv) final {
    return RunInFrame([&]() -> HRESULT {
      if (!ppv) return E_INVALIDARG;
      *ppv = nullptr;
      return Self().OuterUnknown()->QueryInterface(riid, ppv);
    });
  }
  STDMETHODIMP_(ULONG) AddRef() final {
    ZQ_METHOD_FRAME();
    return Self().OuterUnknown()->AddRef();
  }
  STDMETHODIMP_(ULONG) Release() final {
    ZQ_METHOD_FRAME();
    return Self().OuterUnknown()->Release();
  }

  // A report site of this class for the named member.
  static ReportSite Site(const char* member, int line) { return ReportSite{&Class::kSource, member, line}; }

 protected:
  Class& Self() { return static_cast<Class&>(*this); }
  const Class& Self() const { return static_cast<const Class&>(*this); }

  // The outer object's internal interface I (identifier from InterfaceIdOf).
  // Where I's identifier is the class's own vtable identifier, an outer object
  // that passes the query on to the aggregate would hand back this automation
  // interface, and calling it would call the member itself: that answer is
  // E_NOINTERFACE.
  template <class I>
  HRESULT QueryInternal(ComPtr<I>* out) const {
    const HRESULT hr = Self().QueryOuter(InterfaceIdOf<I>::value, out);
    if (SUCCEEDED(hr) &&
        static_cast<const void*>(out->Get()) == static_cast<const void*>(static_cast<const Itf*>(this))) {
      *out = nullptr;
      return E_NOINTERFACE;
    }
    return hr;
  }

  // A member that is one internal call: the outer object's interface (I, or
  // the method's own), the call with the client's arguments (adapters,
  // Adapters.h, converted first), its HRESULT (after the adapters' finishing
  // steps, e.g. TextLessLast).
  template <class I = void, class C, class... P, class... A>
  HRESULT Forward(HRESULT (STDMETHODCALLTYPE C::*method)(P...), A&&... args) const {
    using Internal = typename aggregate_detail::InternalOf<I, C>::type;
    RETURN_IF_FAILED(adapt::CheckAll(args...));
    ComPtr<Internal> internal;
    RETURN_IF_FAILED(QueryInternal(&internal));
    RETURN_IF_FAILED(adapt::ResolveAllOn(Self().OuterUnknown(), internal.Get(), args...));
    return adapt::FinishAll((internal.Get()->*method)(adapt::Pass(std::forward<A>(args))...), args...);
  }

  // A member whose internal call (leading arguments, adapters converted
  // first, then an object output) yields an object that reaches the caller as
  // its IDispatch. A null output is E_INVALIDARG before any host call;
  // failures before the conversion are returned unreported.
  template <class I = void, class C, class... P, class... A>
  HRESULT GetDispatch(HRESULT (STDMETHODCALLTYPE C::*method)(P...), IDispatch** ppOut, const ObjectConversion& how,
                      A&&... leading) const {
    using Internal = typename aggregate_detail::InternalOf<I, C>::type;
    if (!ppOut) return E_INVALIDARG;
    RETURN_IF_FAILED(adapt::CheckAll(leading...));
    if (how.clearFirst) *ppOut = nullptr;
    ComPtr<Internal> internal;
    RETURN_IF_FAILED(QueryInternal(&internal));
    RETURN_IF_FAILED(adapt::ResolveAll(leading...));
    ComPtr<IUnknown> object;
    RETURN_IF_FAILED(
        DropIfFailed((internal.Get()->*method)(adapt::Pass(std::forward<A>(leading))..., object.put()), object));
    if (!object && how.nothingIsNull) {
      *ppOut = nullptr;
      return S_OK;
    }
    return how.direct ? DispatchDirect(object.Get(), ppOut, how.site)
                      : ReturnNewObject(object.Get(), ppOut, how.site);
  }

  // The Add form: a member that creates one host object from the client's
  // arguments and hands it back.
  //   1. a null output is E_INVALIDARG (the output nulled first where `how`
  //      says Cleared);
  //   2. every adapter checked (counts and arrays, null objects), no host call;
  //   3. the outer object's internal interface (I, or the method's own);
  //   4. the adapters resolved in argument order: client arrays unpacked into
  //      owned lists, objects into identities or host objects, optional
  //      VARIANTs converted;
  //   5. the host's add with what they resolved to and the new object's
  //      output (last, or where kNewObject stands); once it gave its object,
  //      each adapter with a Made() step is told so;
  //   6. the new object handed back through ReturnNewObject (or how.handOut),
  //      on success only. A missing object is E_POINTER (MissingIsFail,
  //      AllFail: E_FAIL).
  // Whatever an adapter holds is released when the member returns, on every
  // path. Failures are reported as how.reports says, at the Add's site, once
  // (an adapter whose step reports there gets no site of its own):
  //
  //   STDMETHODIMP Add(LONG count, SAFEARRAY** ppPaths, IDispatch* face, IDispatch** ppNew) override {
  //     return AddNew(&IXsInternal::Add, ppNew, ZQ_NEW(0), count, ObjectList(count, ppPaths), Identity(face));
  //   }
  template <class I = void, class C, class... P, class... A>
  HRESULT AddNew(HRESULT (STDMETHODCALLTYPE C::*method)(P...), IDispatch** ppOut, const NewObject& how,
                 A&&... args) const {
    using Internal = typename aggregate_detail::InternalOf<I, C>::type;
    const auto failed = [&how](HRESULT hr, AddStep step) {
      return how.reports.Reports(step) ? ReportIfFailed(hr, how.site) : hr;
    };
    if (!ppOut) return failed(E_INVALIDARG, AddStep::Checks);
    if (how.clearFirst) *ppOut = nullptr;
    HRESULT hr = adapt::CheckAll(args...);
    if (FAILED(hr)) return failed(hr, AddStep::Checks);
    ComPtr<Internal> internal;
    hr = QueryInternal(&internal);
    if (FAILED(hr)) return failed(how.hostFailureIsFail ? E_FAIL : hr, AddStep::Lookup);
    hr = adapt::ResolveAllOn(Self().OuterUnknown(), internal.Get(), args...);
    if (FAILED(hr)) return failed(hr, AddStep::Resolving);
    ComPtr<IUnknown> created;
    hr = std::apply([&](auto&&... p) { return (internal.Get()->*method)(std::forward<decltype(p)>(p)...); },
                    aggregate_detail::AddParameters(created.put(), std::forward<A>(args)...));
    hr = DropIfFailed(hr, created);
    if (FAILED(hr)) return failed(how.hostFailureIsFail ? E_FAIL : hr, AddStep::HostAdd);
    if (!created) return failed(MissingNewObject(how.failure), AddStep::Missing);
    adapt::MadeAll(args...);
    if (how.handOut) return how.handOut(created.Get(), ppOut, how.site);
    return ReturnNewObject(created.Get(), ppOut, how.site, how.failure);
  }

  // A member whose work is a shared worker's, over the outer object's internal
  // interface: worker(internal, args...) with the adapters checked before any
  // host call, the interface (the worker's first parameter) queried, then the
  // adapters resolved. The worker's result is the member's:
  //
  //   STDMETHODIMP GetInputFeatures(SAFEARRAY** ppFeatures) {
  //     return HandTo(patterns::HandOutInputFeatures, Output(ppFeatures));
  //   }
  template <class Internal, class... W, class... A>
  HRESULT HandTo(HRESULT (*worker)(Internal*, W...), A&&... args) const {
    RETURN_IF_FAILED(adapt::CheckAll(args...));
    ComPtr<Internal> internal;
    RETURN_IF_FAILED(QueryInternal(&internal));
    RETURN_IF_FAILED(adapt::ResolveAllOn(Self().OuterUnknown(), internal.Get(), args...));
    return worker(internal.Get(), adapt::Pass(std::forward<A>(args))...);
  }
};

namespace aggregate_detail {
// Blocks stacked over the class's interface: Stack<C, I, A, B> is
// A<C, B<C, AutomationFace<C, I>>>.
template <class Class, class Itf, template <class, class> class... Blocks>
struct Stack {
  using type = AutomationFace<Class, Itf>;
};
template <class Class, class Itf, template <class, class> class First, template <class, class> class... Rest>
struct Stack<Class, Itf, First, Rest...> {
  using type = First<Class, typename Stack<Class, Itf, Rest...>::type>;
};
}  // namespace aggregate_detail

// The per-class pieces: internal QueryInterface over the class's two
// identifiers, initialisation with the standard dispatch object, the creator
// and the destructor.
template <class Class, class Itf, template <class, class> class... Blocks>
class AutomationObject : public AggregatableBase,
                         public aggregate_detail::Stack<Class, Itf, Blocks...>::type,
                         public StatedInObjectMap<Itf> {
 public:
  using Interface = Itf;

  HRESULT InternalQueryInterface(REFIID riid, void** ppv) override {
    if (!ppv) return E_INVALIDARG;
    *ppv = nullptr;
    static_assert(IdentityAgrees<Class, Itf>(), "the class's identifiers are not its interface's (idl/objectmap.txt)");
    if (IsEqualIID(riid, VtblIIDOf<Class, Itf>())) {
      Interface* itf = this;
      itf->AddRef();
      *ppv = itf;
      return S_OK;
    }
    if (IsEqualIID(riid, DispIIDOf<Class, Itf>()) || IsEqualIID(riid, IID_IDispatch)) {
      if (!m_pStdDisp) return E_NOINTERFACE;
      return m_pStdDisp->QueryInterface(IID_IDispatch, ppv);
    }
    return E_NOINTERFACE;
  }

  // The creator of the object map: a new object with a count of 0, made as
  // the interface's generated face over the class (the exception boundary of
  // every member; the class's source includes idl/<stem>_face.h).
  static HRESULT CreateInstance(IUnknown* pOuter, ITypeInfo* pTypeInfo, AggregatableBase** ppObject) {
    static_assert(requires { sizeof(AutomationFaceOf<Itf>); },
                  "the class's source must include the generated face header of its interface (idl/<stem>_face.h)");
    if (!ppObject) return E_INVALIDARG;
    *ppObject = nullptr;
    Class* object = new (std::nothrow) typename AutomationFaceOf<Itf>::template type<Class>();
    if (!object) return E_OUTOFMEMORY;
    object->Initialize(pOuter, pTypeInfo);
    *ppObject = object;
    return S_OK;
  }

 protected:
  AutomationObject() = default;
  ~AutomationObject() override {
    if (m_pStdDisp) {
      m_pStdDisp->Release();
      m_pStdDisp = nullptr;
    }
  }

 private:
  void Initialize(IUnknown* pOuter, ITypeInfo* pTypeInfo) {
    if (pOuter) m_pOuter = pOuter;
    // The standard dispatch object delegates its IUnknown to the controlling
    // unknown: the outer object, or the object's own inner IUnknown when it
    // stands alone, so that its IDispatch keeps the object alive. A failed
    // CreateStdDispatch leaves the object without late binding.
    if (pTypeInfo) CreateStdDispatch(m_pOuter, static_cast<Interface*>(this), pTypeInfo, &m_pStdDisp);
  }
};

// The object-map creator signature and the entry a class defines for itself.
typedef HRESULT (*ObjectCreator)(IUnknown* pOuter, ITypeInfo* pTypeInfo, AggregatableBase** ppObject);
#define ZQ_OBJECT_MAP_ENTRY(Class)                                                                    \
  HRESULT ObjectMapCreator_##Class(IUnknown* pOuter, ITypeInfo* pTypeInfo, AggregatableBase** ppObject) { \
    return Class::CreateInstance(pOuter, pTypeInfo, ppObject);                                        \
  }
