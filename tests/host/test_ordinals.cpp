// The host stand-in: ordinal services, error reports, texts.
#include <gtest/gtest.h>

#include "host/docengine.h"
#include "host/ordinal_override.h"
#include "base/text.h"
#include "host/utility.h"
#include "ziqlon/server.h"

namespace {

using host::Module;

TEST(HostOrdinals, UnprovidedOrdinalsGiveTheirDefaultAndAreJournaled) {
  host::ClearOrdinalJournal();
  IUnknown* set = nullptr;
  // The extra parentheses keep the macro from splitting its arguments at the comma inside the
  // template's angle brackets.
  EXPECT_EQ(E_NOTIMPL, (host::CallOrdinal<Module::DocumentEngine, 442>(nullptr, u"x", &set, LONG{1})));
  EXPECT_EQ(nullptr, set);
  ASSERT_EQ(1u, host::OrdinalJournal().size());
  EXPECT_EQ(Module::DocumentEngine, host::OrdinalJournal()[0].module);
  EXPECT_EQ(442, host::OrdinalJournal()[0].ordinal);
  EXPECT_FALSE(host::OrdinalJournal()[0].provided);
}

// Makes the same call at four points, with only the providers in scope differing: the outer one,
// the inner one, the outer again, then none.
TEST(HostOrdinals, ScopedProvidersNestAndRestore) {
  host::ClearOrdinalJournal();
  auto call = [] { return host::CallOrdinal<Module::DocumentEngine, 488>(nullptr, nullptr, LONG{1}); };
  {
    host::ScopedOrdinal<Module::DocumentEngine, 488> outer([](IUnknown*, IDispatch**, LONG) { return S_FALSE; });
    EXPECT_EQ(S_FALSE, call());
    {
      host::ScopedOrdinal<Module::DocumentEngine, 488> inner([](IUnknown*, IDispatch**, LONG flag) {
        // The call passes 1, so E_ACCESSDENIED shows that the flag arrived; any other value would
        // give E_FAIL.
        return flag == 1 ? E_ACCESSDENIED : E_FAIL;
      });
      EXPECT_EQ(E_ACCESSDENIED, call());
    }
    EXPECT_EQ(S_FALSE, call());
  }
  EXPECT_EQ(E_NOTIMPL, call());
  // The entries stand in call order: entry 0 was answered by the outer provider, entry 3 came
  // after both scopes had ended.
  ASSERT_EQ(4u, host::OrdinalJournal().size());
  EXPECT_TRUE(host::OrdinalJournal()[0].provided);
  EXPECT_FALSE(host::OrdinalJournal()[3].provided);
}

TEST(HostUtility, ErrorReportsAreJournaledAndEchoed) {
  host::ClearErrorJournal();
  // Static, so that the sink's lambda can add to it without a capture.
  static int echoed = 0;
  host::SetErrorSink([](const host::ErrorReport& r) { echoed += r.line; });
  EXPECT_EQ(E_FAIL, HRerrEx(nullptr, nullptr, E_FAIL, nullptr, ".\\src\\Cdrib", 12, "CDRib::IRibAutoImp::get_Parent"));
  // Taken out before the checks, so that later reports no longer reach this test's lambda.
  host::SetErrorSink(nullptr);
  ASSERT_EQ(1u, host::ErrorJournal().size());
  EXPECT_EQ(".\\src\\Cdrib", host::ErrorJournal()[0].sourcePath);
  EXPECT_EQ("CDRib::IRibAutoImp::get_Parent", host::ErrorJournal()[0].memberName);
  // The sink adds the line number, so 12 means it ran once with the report's line; two runs would
  // give 24.
  EXPECT_EQ(12, echoed);
}

TEST(HostUtility, CreateAutomationObjectNeedsARegisteredServer) {
  // Starts as a non-null dummy, so the null check below proves that a failed creation clears the
  // output.
  IUnknown* inner = reinterpret_cast<IUnknown*>(0x1);
  const CLSID unknown = MakeGuid("{CE79A530-0C3E-11D2-B418-0800367FB302}");
  EXPECT_EQ(REGDB_E_CLASSNOTREG, CreateAutomationObject(unknown, IID_IDispatch, nullptr, &inner));
  EXPECT_EQ(nullptr, inner);
  EXPECT_EQ(E_INVALIDARG, CreateAutomationObject(unknown, IID_IDispatch, nullptr, nullptr));
}

// A server whose class object hands out a factory that records what it was
// asked to make.
struct CountingServer final : IClassFactory, IDispatchObjectFactory {
  // Both counters are static so that the test can read them without holding the server: `provided`
  // counts requests for the class object, `refs` the references outstanding on it.
  static inline int provided = 0;
  static inline LONG refs = 0;
  STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override {
    // IUnknown is answered with the IClassFactory pointer, so a caller asking for identity gets
    // the same address whichever interface it asks through.
    if (IsEqualIID(riid, IID_IClassFactory) || IsEqualIID(riid, IID_IUnknown)) {
      *ppv = static_cast<IClassFactory*>(this);
    } else if (IsEqualIID(riid, IID_IDispatchObjectFactory)) {
      *ppv = static_cast<IDispatchObjectFactory*>(this);
    } else {
      *ppv = nullptr;
      return E_NOINTERFACE;
    }
    // Reached only when an interface was found; a refusal returns earlier and leaves the count
    // alone.
    ++refs;
    return S_OK;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return static_cast<ULONG>(++refs); }
  // Deletes nothing at zero, because the server is a static object inside Provide.
  STDMETHODIMP_(ULONG) Release() override { return static_cast<ULONG>(--refs); }
  STDMETHODIMP CreateInstance(IUnknown*, REFIID riid, void** ppv) override { return QueryInterface(riid, ppv); }
  STDMETHODIMP LockServer(BOOL) override { return S_OK; }
  // Makes no new object but returns the outer one with a reference added, which the caller must
  // release. The test can then recognise it by address.
  STDMETHODIMP CreateAggregatedObject(IUnknown* outer, const IID*, IUnknown** inner) override {
    outer->AddRef();
    *inner = outer;
    return S_OK;
  }
  static HRESULT STDAPICALLTYPE Provide(REFCLSID, REFIID riid, LPVOID* ppv) {
    ++provided;
    static CountingServer server;
    return server.QueryInterface(riid, ppv);
  }
};

TEST(HostUtility, CreateAutomationObjectKeepsTheClassObjectUntilTheServerIsUnregistered) {
  const CLSID clsid = MakeGuid("{0F0E0D0C-0B0A-0908-0706-050403020100}");
  host::RegisterAutomationServer(clsid, &CountingServer::Provide);
  // Lives on the stack with a count of 1 for the test itself, so Release only counts.
  struct Outer final : IUnknown {
    LONG refs = 1;
    STDMETHODIMP QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
    STDMETHODIMP_(ULONG) AddRef() override { return static_cast<ULONG>(++refs); }
    STDMETHODIMP_(ULONG) Release() override { return static_cast<ULONG>(--refs); }
  } outer;
  for (int i = 0; i < 3; ++i) {
    IUnknown* inner = nullptr;
    ASSERT_EQ(S_OK, CreateAutomationObject(clsid, IID_IDispatch, &outer, &inner));
    EXPECT_EQ(&outer, inner);
    // Gives back the reference CreateAggregatedObject added, so the outer's count is 1 again
    // before the next round.
    inner->Release();
  }
  EXPECT_EQ(1, CountingServer::provided);  // one class object for every creation
  EXPECT_EQ(1, CountingServer::refs);      // the one the host keeps
  // A null provider unregisters the class and makes the host drop the class object it kept, taking
  // the count from 1 to 0.
  host::RegisterAutomationServer(clsid, nullptr);
  EXPECT_EQ(0, CountingServer::refs);
  EXPECT_EQ(1, outer.refs);
}

TEST(HostText, TextsCopyAndConvert) {
  GUserText text(u"Fl\u00e4che 1");
  BSTR copy = text.get_BSTR();
  // Eight UTF-16 units, the umlaut being one; in the UTF-8 form below it takes two bytes, which
  // makes nine.
  EXPECT_EQ(8u, SysStringLen(copy));
  // The literal is split because a hex escape takes in every hex digit after it, and the c of
  // "che" is one.
  EXPECT_EQ(std::string("Fl\xc3\xa4" "che 1"), text.GetAnsi());
  GUserText fromBstr;
  fromBstr.AssignBSTR(copy);
  EXPECT_EQ(8u, fromBstr.GetNumChars());
  SysFreeString(copy);
  // The text holds eight characters at this point, so a length of 0 shows that a null BSTR empties
  // it rather than leaving it as it was.
  fromBstr.AssignBSTR(nullptr);
  EXPECT_EQ(0u, fromBstr.GetNumChars());
  // SysStringLen and SysFreeString both accept a null BSTR, so these lines hold whether an empty
  // text gives null or a zero-length string.
  BSTR empty = fromBstr.get_BSTR();
  EXPECT_EQ(0u, SysStringLen(empty));
  SysFreeString(empty);
}

}  // namespace
