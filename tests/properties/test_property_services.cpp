// The stand-alone objects' automation face when the host's
// CreateAutomationObject fails having left an object in its output: the
// object is neither used nor released, the request for IDispatch answers
// the failure, and the next request tries again. Each of the four
// stand-alone classes, made by its creator (white-box).
#include <string>

#include "framework/blocks/StandAlone.h"
#include "host/utility.h"
#include "leftover.h"
#include "properties_fakes.h"

namespace {

// The automation server the host finds while a test replaces the library's:
// its factory fails every creation having left the leftover in the output.
class LeftoverServer final : public IClassFactory, public IDispatchObjectFactory {
 public:
  STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override {
    if (!ppv) return E_INVALIDARG;
    *ppv = nullptr;
    if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IClassFactory)) {
      *ppv = static_cast<IClassFactory*>(this);
    } else if (IsEqualIID(riid, IID_IDispatchObjectFactory)) {
      *ppv = static_cast<IDispatchObjectFactory*>(this);
    } else {
      return E_NOINTERFACE;
    }
    AddRef();
    return S_OK;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return static_cast<ULONG>(++references); }
  STDMETHODIMP_(ULONG) Release() override { return static_cast<ULONG>(--references); }
  STDMETHODIMP CreateInstance(IUnknown* outer, REFIID riid, void** ppv) override {
    if (outer) return E_INVALIDARG;
    return QueryInterface(riid, ppv);
  }
  STDMETHODIMP LockServer(BOOL) override { return S_OK; }
  STDMETHODIMP CreateAggregatedObject(IUnknown*, const IID*, IUnknown** ppInner) override {
    ++creations;
    *ppInner = leftover ? leftover->AsUnknown() : nullptr;
    return E_FAIL;
  }

  static LeftoverServer& Get() {
    static LeftoverServer server;
    return server;
  }
  static HRESULT STDAPICALLTYPE Provide(REFCLSID, REFIID riid, LPVOID* ppv) { return Get().QueryInterface(riid, ppv); }

  long references = 0;
  int creations = 0;
  rig::Leftover* leftover = nullptr;  // the test's
};

class StandAloneFaceServices : public rig::ServerTest {
 protected:
  void TearDown() override {
    // The library's server again (the host lets go of the leftover server's
    // class object).
    host::RegisterAutomationServer(CLSID_AutomationServer, rig::ServerModule::Get().GetClassObject);
    EXPECT_EQ(0, LeftoverServer::Get().references);
    ServerTest::TearDown();
  }
};

TEST_F(StandAloneFaceServices, AFailedCreationsLeftoverIsLeftAlone) {
  auto* internal = Make<rig::FakeUnknown>("internal object");
  auto* document = Make<rig::FakeUnknown>("document");
  struct Case {
    const char* name;
    HRESULT (*create)(IUnknown* internal, IUnknown* document, IUnknown** out);
  };
  const Case cases[] = {
      {"terminals", [](IUnknown*, IUnknown* d, IUnknown** out) { return CreateTerminalsWrapper(d, out); }},
      {"terminal", [](IUnknown* i, IUnknown* d, IUnknown** out) { return CreateTerminalWrapper(i, d, out); }},
      {"attached properties",
       [](IUnknown* i, IUnknown*, IUnknown** out) { return CreateAttachedPropertiesWrapper(i, out); }},
      {"property definitions",
       [](IUnknown* i, IUnknown*, IUnknown** out) { return CreatePropertyDefinitionsWrapper(i, out); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    rig::Leftover leftover("face a failed creation left");
    LeftoverServer::Get().leftover = &leftover;
    ComPtr<IUnknown> object;
    ASSERT_EQ(S_OK, c.create(internal->AsUnknown(), document->AsUnknown(), object.put()));
    host::RegisterAutomationServer(CLSID_AutomationServer, &LeftoverServer::Provide);
    const int creations = LeftoverServer::Get().creations;
    ComPtr<IDispatch> face;
    EXPECT_EQ(E_FAIL, object->QueryInterface(IID_IDispatch, face.put_void()));
    EXPECT_EQ(nullptr, face.Get());
    EXPECT_EQ(creations + 1, LeftoverServer::Get().creations);
    EXPECT_EQ(0, leftover.Uses());
    LeftoverServer::Get().leftover = nullptr;
    // No face was kept: with the library's server the next request makes one.
    host::RegisterAutomationServer(CLSID_AutomationServer, rig::ServerModule::Get().GetClassObject);
    EXPECT_EQ(S_OK, object->QueryInterface(IID_IDispatch, face.put_void()));
    EXPECT_NE(nullptr, face.Get());
  }
  EXPECT_TRUE(Reports().empty());
}

}  // namespace
