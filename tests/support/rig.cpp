/*
 * Loads the server library, checks fakes for leaked references and makes late-bound calls for
 * tests. A fixture's SetUp fetches the once-loaded module, asks it for a class object and through
 * that obtains a factory. Fakes enter and leave a shared ledger as they are built and destroyed,
 * which lets TearDown compare counts, release its own references and then find survivors. By-name
 * calls resolve a DISPID first and then share the by-id path, which builds the argument block and
 * collects the result.
 */
#include "rig.h"

#include "ole/propvarutil.h"

#include <dlfcn.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <deque>
#include <map>
#include <memory>
#include <utility>

namespace rig {

std::string ProgramDirectory() {
  char buffer[PATH_MAX];
  // readlink adds no terminating zero, so the string below is built from the returned length.
  const ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  if (n <= 0) return ".";
  std::string path(buffer, static_cast<std::size_t>(n));
  // Cuts at the last slash: "/opt/t/run" has it at index 6, giving "/opt/t" without a trailing
  // slash.
  return path.substr(0, path.rfind('/'));
}

namespace {
// Returns null, with a test failure recorded, when the library cannot be opened. A missing export
// also records a failure but still yields a module, whose pointer is then null. The handle is not
// kept, so nothing here can unload the library.
ServerModule* Load(const std::string& path) {
  void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    ADD_FAILURE() << "dlopen " << path << ": " << dlerror();
    return nullptr;
  }
  auto* module = new ServerModule;
  module->GetClassObject = reinterpret_cast<LPFNGETCLASSOBJECT>(dlsym(handle, "DllGetClassObject"));
  module->CanUnloadNow = reinterpret_cast<LPFNCANUNLOADNOW>(dlsym(handle, "DllCanUnloadNow"));
  EXPECT_NE(module->GetClassObject, nullptr);
  EXPECT_NE(module->CanUnloadNow, nullptr);
  return module;
}
}  // namespace

ServerModule& ServerModule::Get() {
  // The initializer runs once, so a failed load is remembered as null and every later call aborts
  // too.
  static ServerModule* module = [] {
    ServerModule* m = Load(ProgramDirectory() + "/libZiqlon.so");
    if (m) host::RegisterAutomationServer(CLSID_AutomationServer, m->GetClassObject);
    return m;
  }();
  if (!module) std::abort();
  return *module;
}

ServerModule& ServerModule::LoadFrom(const std::string& path) {
  static std::map<std::string, std::unique_ptr<ServerModule>> modules;
  // Keyed by the path text as given; a first request inserts an empty entry, which the next line
  // fills.
  std::unique_ptr<ServerModule>& m = modules[path];
  if (!m) m.reset(Load(path));
  if (!m) std::abort();
  return *m;
}

ComPtr<IClassFactory> ServerModule::NewClassObject() const {
  ComPtr<IClassFactory> classObject;
  EXPECT_EQ(S_OK, GetClassObject(CLSID_AutomationServer, IID_IClassFactory, classObject.put_void()));
  return classObject;
}

ComPtr<IDispatchObjectFactory> ServerModule::NewFactory() const {
  ComPtr<IDispatchObjectFactory> factory;
  ComPtr<IClassFactory> classObject = NewClassObject();
  if (classObject) {
    EXPECT_EQ(S_OK, classObject->CreateInstance(nullptr, IID_IDispatchObjectFactory, factory.put_void()));
  }
  return factory;
}

FakeLedger& FakeLedger::Get() {
  static FakeLedger ledger;
  return ledger;
}
void FakeLedger::Add(FakeObject* object) { live_.push_back(object); }
// Removing an object that is not listed does nothing, which matters for a fake destroyed after
// Forget has emptied the list.
void FakeLedger::Remove(FakeObject* object) { live_.erase(std::remove(live_.begin(), live_.end(), object), live_.end()); }
std::vector<FakeObject*> FakeLedger::Forget() { return std::exchange(live_, {}); }

STDMETHODIMP FakeDispatch::QueryInterface(REFIID riid, void** ppv) {
  if (!ppv) return E_INVALIDARG;
  *ppv = nullptr;
  if (!IsEqualIID(riid, IID_IUnknown) && !IsEqualIID(riid, IID_IDispatch)) return E_NOINTERFACE;
  *ppv = static_cast<IDispatch*>(this);
  AddRef();
  return S_OK;
}

STDMETHODIMP FakeUnknown::QueryInterface(REFIID riid, void** ppv) {
  if (!ppv) return E_INVALIDARG;
  *ppv = nullptr;
  if (!IsEqualIID(riid, IID_IUnknown)) return E_NOINTERFACE;
  *ppv = static_cast<IUnknown*>(this);
  AddRef();
  return S_OK;
}

void ServerTest::SetUp() {
  module_ = &ServerModule::Get();
  factory_ = module_->NewFactory();
  ASSERT_TRUE(factory_);
  // Cleared last, so reports made while obtaining the factory do not count against the test.
  host::ClearErrorJournal();
}

void ServerTest::TearDown() {
  // Every fake the test made is back to the one reference the test holds...
  for (FakeObject* object : owned_)
    EXPECT_EQ(object->StartCount(), object->RefCount()) << "reference count of fake '" << object->Name() << "'";
  // ...and once those go, no fake is left alive (nothing kept a reference).
  for (FakeObject* object : owned_) object->AsUnknown()->Release();
  owned_.clear();
  for (FakeObject* object : FakeLedger::Get().Forget()) ADD_FAILURE() << "fake '" << object->Name() << "' outlived the test";
  // Released after the fakes, because host fakes hold this factory without counting it.
  factory_ = nullptr;
}

void ExpectMemberReport(HRESULT hr, int line, const char* path, const char* implementation, const char* member) {
  const auto& reports = host::ErrorJournal();
  if (line == 0) {
    EXPECT_TRUE(reports.empty()) << member << " does not report";
    return;
  }
  // Must be an ASSERT: it returns before reports[0] is read from an empty journal.
  ASSERT_EQ(1u, reports.size()) << member;
  EXPECT_EQ(hr, reports[0].hr);
  EXPECT_EQ(path, reports[0].sourcePath);
  EXPECT_EQ(line == kReportsWithoutLine ? 0 : line, reports[0].line);
  EXPECT_EQ(std::string(implementation) + "::" + member, reports[0].memberName);
}

HRESULT DispIdOf(IDispatch* dispatch, const char16_t* name, DISPID* id) {
  LPOLESTR names[] = {const_cast<LPOLESTR>(name)};
  return dispatch->GetIDsOfNames(IID_NULL, names, 1, 0, id);
}

LateCall InvokeId(IDispatch* dispatch, DISPID id, WORD flags, std::initializer_list<VARIANT> args) {
  return InvokeId(dispatch, id, flags, std::vector<VARIANT>(args.begin(), args.end()));
}

LateCall InvokeId(IDispatch* dispatch, DISPID id, WORD flags, const std::vector<VARIANT>& args) {
  LateCall call;
  // Works on a copy, leaving the caller's order intact. For a put with {2, 7}, index then value,
  // the reversed array is {7, 2}, so the value lands at position 0, where the single named
  // argument applies.
  std::vector<VARIANT> reversed(args.begin(), args.end());
  std::reverse(reversed.begin(), reversed.end());
  DISPID putId = DISPID_PROPERTYPUT;
  DISPPARAMS params{reversed.data(), nullptr, static_cast<UINT>(reversed.size()), 0};
  if (flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) {
    params.rgdispidNamedArgs = &putId;
    params.cNamedArgs = 1;
  }
  EXCEPINFO info{};
  call.hr = dispatch->Invoke(id, IID_NULL, 0, flags, &params, &call.result, &info, &call.argErr);
  call.scode = info.scode;
  // The caller of Invoke owns these strings. Fields left null by the zeroed EXCEPINFO are fine,
  // since SysFreeString ignores null.
  SysFreeString(info.bstrSource);
  SysFreeString(info.bstrDescription);
  SysFreeString(info.bstrHelpFile);
  return call;
}

LateCall Invoke(IDispatch* dispatch, const char16_t* name, WORD flags, std::initializer_list<VARIANT> args) {
  return Invoke(dispatch, name, flags, std::vector<VARIANT>(args.begin(), args.end()));
}

LateCall Invoke(IDispatch* dispatch, const char16_t* name, WORD flags, const std::vector<VARIANT>& args) {
  DISPID id = DISPID_UNKNOWN;
  const HRESULT hr = DispIdOf(dispatch, name, &id);
  // A failed name lookup is returned as the call's own hr; result, scode and argErr keep their
  // defaults.
  if (FAILED(hr)) {
    LateCall call;
    call.hr = hr;
    return call;
  }
  return InvokeId(dispatch, id, flags, args);
}

namespace {
template <class T>
VARIANT Make(HRESULT (*init)(T, VARIANT*), T value) {
  VARIANT v;
  init(value, &v);
  return v;
}
}  // namespace

VARIANT VarI4(LONG value) { return Make(&InitVariantFromInt32, value); }
VARIANT VarI8(LONGLONG value) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_I8;
  v.llVal = value;
  return v;
}
VARIANT VarI2(SHORT value) { return Make(&InitVariantFromInt16, value); }
VARIANT VarR8(double value) { return Make(&InitVariantFromDouble, value); }
// BOOL is spelled out because deduction would find BOOL from the initializer and bool from the
// value, and fail.
VARIANT VarBool(bool value) { return Make<BOOL>(&InitVariantFromBoolean, value); }
VARIANT VarBstr(const char16_t* text) {
  // The rig keeps the text until the test program ends; the caller does not free it.
  static std::deque<Variant> texts;  // stable: earlier texts stay where they are
  texts.emplace_back();
  InitVariantFromString(text, &texts.back());
  return texts.back();
}
// Automation's marker for an omitted optional argument; it holds the position so that the
// arguments after it do not shift.
VARIANT VarMissing() {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_ERROR;
  v.scode = DISP_E_PARAMNOTFOUND;
  return v;
}

}  // namespace rig
