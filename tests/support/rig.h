// The test rig: loads libZiqlon.so as the host does, hands out its factory,
// and provides fake host objects that aggregate automation objects, with
// reference-count checks and helpers for early- and late-bound calls.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "host/utility.h"
#include "ole/comptr.h"
#include "suite_row.h"
#include "ziqlon/server.h"

namespace rig {

// A report line a test row gives for a member that reports although its
// class states no line: HRerrEx receives line 0.
inline constexpr int kReportsWithoutLine = -1;

// A pointer-sized value whose upper half is set: a LONG_PTR argument narrowed
// to 32 bits anywhere on its way to the host loses it.
inline constexpr LONG_PTR kWideValue = static_cast<LONG_PTR>(0x1234'5678'0000'0000);

// The directory of the running test program (where the build puts the
// libraries and the type library).
std::string ProgramDirectory();

// libZiqlon.so loaded with dlopen; the process keeps it loaded.
class ServerModule {
 public:
  // The library beside the test program, loaded once per process and
  // registered with the host stand-in for CreateAutomationObject.
  static ServerModule& Get();
  // The library loaded from another path (for a copy without a type library).
  static ServerModule& LoadFrom(const std::string& path);

  LPFNGETCLASSOBJECT GetClassObject = nullptr;
  LPFNCANUNLOADNOW CanUnloadNow = nullptr;

  // A new class object (each DllGetClassObject makes one).
  ComPtr<IClassFactory> NewClassObject() const;
  // The process's factory through a temporary class object; note that
  // releasing that class object drops the process-wide factory reference, so
  // the factory handed out lives only through the caller's reference.
  ComPtr<IDispatchObjectFactory> NewFactory() const;
};

// Every FakeObject registers here; the fixture checks that their reference
// counts come back to where they started and that none is left alive.
class FakeLedger {
 public:
  static FakeLedger& Get();
  void Add(class FakeObject* object);
  void Remove(class FakeObject* object);
  std::size_t LiveCount() const { return live_.size(); }
  const std::vector<FakeObject*>& Live() const { return live_; }
  // The fakes alive now, which the ledger then forgets: the test that left
  // them alive reports them, once, and the next test starts from a clean
  // ledger (a forgotten fake is never freed by the ledger: something may
  // still hold it).
  std::vector<FakeObject*> Forget();

 private:
  std::vector<FakeObject*> live_;
};

// Reference counting and identity of a fake host object. A fake starts with a
// count of 1, held by whoever created it (normally a ComPtr in the test). It
// keeps its own copy of its name: the checks at the end of a test (and a
// fake that outlives it) print the name after the text it was made from may
// have gone with the test body.
class FakeObject {
 public:
  FakeObject(const char* name) : name_(name ? name : "") { FakeLedger::Get().Add(this); }
  virtual ~FakeObject() { FakeLedger::Get().Remove(this); }
  FakeObject(const FakeObject&) = delete;
  FakeObject& operator=(const FakeObject&) = delete;

  LONG RefCount() const { return refs_; }
  const char* Name() const { return name_.c_str(); }
  // The object's identity IUnknown.
  virtual IUnknown* AsUnknown() = 0;
  // The count the object is expected to have at the end of a test.
  LONG StartCount() const { return 1; }

 protected:
  ULONG AddRefImpl() { return static_cast<ULONG>(++refs_); }
  ULONG ReleaseImpl() {
    const LONG n = --refs_;
    if (n == 0) delete this;
    return static_cast<ULONG>(n);
  }

 private:
  std::string name_;
  LONG refs_ = 1;
};

// IDispatch with nothing behind its members: no type information, no names,
// every call E_NOTIMPL. The fakes that answer IDispatch derive from it and
// bring their own IUnknown.
class DispatchWithoutMembers : public IDispatch {
 public:
  STDMETHODIMP GetTypeInfoCount(UINT* count) override {
    if (!count) return E_INVALIDARG;
    *count = 0;
    return S_OK;
  }
  STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
  STDMETHODIMP Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override {
    return E_NOTIMPL;
  }
};

// The IDispatch of a host object that answers late-bound clients itself (an
// element, a style, a plane): nothing behind its members. As a part of a
// FakeHostObject it makes the object answer IID_IDispatch.
class DispatchPart : public DispatchWithoutMembers {
 public:
  using Interface = IDispatch;
};

// A plain fake object answering IUnknown and IDispatch with nothing behind
// IDispatch's members: what a host object that has its own face looks like.
class FakeDispatch final : public FakeObject, public DispatchWithoutMembers {
 public:
  explicit FakeDispatch(const char* name = "dispatch") : FakeObject(name) {}
  STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override;
  STDMETHODIMP_(ULONG) AddRef() override { return AddRefImpl(); }
  STDMETHODIMP_(ULONG) Release() override { return ReleaseImpl(); }
  IUnknown* AsUnknown() override { return this; }
};

// A plain fake that answers only IUnknown (an object without any automation face).
class FakeUnknown final : public FakeObject, public IUnknown {
 public:
  explicit FakeUnknown(const char* name = "unknown") : FakeObject(name) {}
  STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override;
  STDMETHODIMP_(ULONG) AddRef() override { return AddRefImpl(); }
  STDMETHODIMP_(ULONG) Release() override { return ReleaseImpl(); }
  IUnknown* AsUnknown() override { return this; }
};

// The interface a part of a FakeHostObject answers: the part itself, or for
// a class that states `using Interface = I;` (a generated rig::Mock<I> or
// rig::Recorder<I>), I.
template <class Part, class = void>
struct InterfaceOfPart {
  using type = Part;
};
template <class Part>
struct InterfaceOfPart<Part, std::void_t<typename Part::Interface>> {
  using type = typename Part::Interface;
};

// A fake host object that implements the internal interfaces Internal... (each
// an interface, or a class implementing one, such as Mock<I>) and, as the
// real host does, on the first request for IID_IDispatch or the class's
// dispatch identifier asks the factory for its automation face with itself as
// the outer object, then forwards those requests to the face's inner
// IUnknown. Every internal identifier is answered from its own
// implementation, also where it equals the class's vtable identifier.
template <class... Internal>
class FakeHostObject : public FakeObject, public Internal... {
 public:
  FakeHostObject(const char* name, const IID& dispatchIID, IDispatchObjectFactory* factory)
      : FakeObject(name), dispatchIID_(dispatchIID), factory_(factory) {}
  ~FakeHostObject() override = default;

  STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override {
    if (!ppv) return E_INVALIDARG;
    *ppv = nullptr;
    ++queries_;
    if (IsEqualIID(riid, IID_IUnknown)) {
      *ppv = Identity();
      AddRef();
      return S_OK;
    }
    for (const auto& refusal : refusals_)
      if (IsEqualIID(riid, refusal.first)) return refusal.second;
    if ((... || AnswerInternal<Internal>(riid, ppv))) return S_OK;
    if (IsEqualIID(riid, IID_IDispatch) || IsEqualIID(riid, dispatchIID_)) {
      if (!face_) {
        if (!factory_) return E_NOINTERFACE;
        const HRESULT hr = factory_->CreateAggregatedObject(Identity(), &dispatchIID_, face_.put());
        if (FAILED(hr)) return hr;
        if (!face_) return E_NOINTERFACE;
      }
      return face_->QueryInterface(riid, ppv);
    }
    return E_NOINTERFACE;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return AddRefImpl(); }
  STDMETHODIMP_(ULONG) Release() override { return ReleaseImpl(); }

  IUnknown* Identity() { return static_cast<IUnknown*>(static_cast<FirstInterface*>(this)); }
  IUnknown* AsUnknown() override { return Identity(); }
  // The automation face's inner IUnknown (null until first asked for IDispatch).
  IUnknown* Face() const { return face_.Get(); }
  // Makes sure the face exists (as a first IDispatch request would).
  HRESULT EnsureFace() {
    ComPtr<IDispatch> d;
    return QueryInterface(IID_IDispatch, d.put_void());
  }
  int QueryCount() const { return queries_; }
  // From now on the object answers a query for iid with hr (a host object
  // that does not offer an interface, or fails to give it out).
  void Refuse(const IID& iid, HRESULT hr = E_NOINTERFACE) { refusals_.emplace_back(iid, hr); }
  // Drops the face (as the host does when the object dies).
  void DropFace() { face_ = nullptr; }

 private:
  template <class I, class...>
  struct First {
    using type = I;
  };
  using FirstInterface = typename First<Internal...>::type;

  template <class Part>
  bool AnswerInternal(REFIID riid, void** ppv) {
    using I = typename InterfaceOfPart<Part>::type;
    if (!IsEqualIID(riid, InterfaceIdOf<I>::value)) return false;
    *ppv = static_cast<I*>(static_cast<Part*>(this));
    AddRef();
    return true;
  }

  IID dispatchIID_;
  IDispatchObjectFactory* factory_;  // not counted: the test keeps the factory alive
  ComPtr<IUnknown> face_;
  int queries_ = 0;
  std::vector<std::pair<IID, HRESULT>> refusals_;
};

// The fixture of every end-to-end test: a factory, and at the end the check
// that every fake's count is back to its start and that no fake outlives the
// test once the test's own references are gone.
class ServerTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Creates a fake with the test's reference; the fixture releases it at the end.
  template <class T, class... Args>
  T* Make(Args&&... args) {
    T* object = new T(std::forward<Args>(args)...);
    Adopt(object);
    return object;
  }
  // Takes over the test's reference to a fake made elsewhere (a common
  // suite's class descriptor makes the host objects of its class), which the
  // fixture then releases and checks as Make's.
  void Adopt(FakeObject* object) { owned_.push_back(object); }

  // Reports recorded by HRerrEx since the test began.
  const std::vector<host::ErrorReport>& Reports() const { return host::ErrorJournal(); }

  ServerModule* module_ = nullptr;
  ComPtr<IDispatchObjectFactory> factory_;

 private:
  std::vector<FakeObject*> owned_;
};

// The vtable interface of an automation object, early-bound: the inner
// IUnknown asked for the class's vtable identifier.
template <class Itf>
ComPtr<Itf> EarlyBound(IUnknown* inner, REFIID vtableIID) {
  ComPtr<Itf> itf;
  if (inner) {
    EXPECT_EQ(S_OK, inner->QueryInterface(vtableIID, itf.put_void()));
  }
  return itf;
}

// A test over one fake host object and its automation face: Open makes the
// host object (Host's constructor arguments: its name, the dispatch
// identifier, the factory), whose face the factory makes on the first request
// for IDispatch, and takes the face's IDispatch and its vtable interface; the
// fixture lets both go before it checks the reference counts.
template <class Host, class Automation>
class FaceTest : public ServerTest {
 protected:
  Host* Open(const char* name, const IID& dispatchIID, const IID& vtableIID) {
    Host* host = Make<Host>(name, dispatchIID, factory_.Get());
    EXPECT_EQ(S_OK, host->QueryInterface(IID_IDispatch, dispatch_.put_void()));
    early_ = EarlyBound<Automation>(host->Face(), vtableIID);
    return host;
  }
  void TearDown() override {
    early_ = nullptr;
    dispatch_ = nullptr;
    ServerTest::TearDown();
  }

  ComPtr<IDispatch> dispatch_;
  ComPtr<Automation> early_;
};

// A host object opened as a class by a common suite that knows the class only
// through its descriptor (collection_suite.h, feature_suite.h): made with the
// test's reference (the suite adopts it), its automation face made by the
// first request for IDispatch, and the face's vtable interface early-bound,
// held as its IUnknown (the descriptor's thunks cast it back).
struct OpenedHost {
  FakeObject* object = nullptr;
  IUnknown* identity = nullptr;
  HRESULT dispatchHr = E_FAIL;  // the request for IDispatch
  HRESULT vtableHr = E_FAIL;    // the face's answer for the vtable identifier
  bool hasFace = false;
  ComPtr<IDispatch> dispatch;
  ComPtr<IUnknown> early;
};

template <class Host>
OpenedHost OpenHost(Host* host, const IID& vtableIID) {
  OpenedHost opened;
  opened.object = host;
  opened.identity = host->Identity();
  opened.dispatchHr = host->QueryInterface(IID_IDispatch, opened.dispatch.put_void());
  if (IUnknown* face = host->Face()) {
    opened.hasFace = true;
    opened.vtableHr = face->QueryInterface(vtableIID, opened.early.put_void());
  }
  return opened;
}

// Exactly one report since the test began (or since the journal was last
// cleared), of hr under "<implementation>::<member>" from the source path at
// the line (kReportsWithoutLine: line 0); with a line of 0, no report at all.
void ExpectMemberReport(HRESULT hr, int line, const char* path, const char* implementation, const char* member);

// A late-bound call and what it gave back.
struct LateCall {
  HRESULT hr = E_FAIL;
  Variant result;
  SCODE scode = 0;  // EXCEPINFO.scode when hr is DISP_E_EXCEPTION
  UINT argErr = static_cast<UINT>(-1);
};

// The DISPID of a member name through GetIDsOfNames.
HRESULT DispIdOf(IDispatch* dispatch, const char16_t* name, DISPID* id);

// Invokes a member by name with the arguments in their natural order (they are
// reversed into DISPPARAMS as a client does). Property puts pass the value as
// the named argument DISPID_PROPERTYPUT.
LateCall Invoke(IDispatch* dispatch, const char16_t* name, WORD flags, std::initializer_list<VARIANT> args = {});
LateCall Invoke(IDispatch* dispatch, const char16_t* name, WORD flags, const std::vector<VARIANT>& args);
LateCall InvokeId(IDispatch* dispatch, DISPID id, WORD flags, std::initializer_list<VARIANT> args = {});
LateCall InvokeId(IDispatch* dispatch, DISPID id, WORD flags, const std::vector<VARIANT>& args);

// VARIANT builders for argument lists.
VARIANT VarI4(LONG value);
VARIANT VarI8(LONGLONG value);  // a pointer-sized value late-bound
VARIANT VarI2(SHORT value);
VARIANT VarR8(double value);
VARIANT VarBool(bool value);
// The BSTR belongs to the rig and is freed at the end of the test program.
VARIANT VarBstr(const char16_t* text);
VARIANT VarMissing();

}  // namespace rig
