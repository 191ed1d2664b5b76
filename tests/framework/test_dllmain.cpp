// The entry points and the class object. Each test loads a copy of the
// library of its own (beside a copy of PART.tlb), so the library's counters
// start from zero in every test, whatever ran before it in the process.
#include <unistd.h>

#include <filesystem>
#include <string>

#include "fakes.h"
#include "ole/afx.h"

namespace {

namespace fs = std::filesystem;
using rig::ServerModule;

class DllEntryPoints : public ::testing::Test {
 protected:
  void SetUp() override {
    static int copies = 0;
    dir_ = fs::temp_directory_path() /
           ("ziqlon-fresh-" + std::to_string(getpid()) + "-" + std::to_string(++copies));
    fs::create_directories(dir_);
    for (const char* file : {"libZiqlon.so", "PART.tlb"})
      fs::copy_file(rig::ProgramDirectory() + "/" + file, dir_ / file, fs::copy_options::overwrite_existing);
    module_ = &ServerModule::LoadFrom((dir_ / "libZiqlon.so").string());
  }
  void TearDown() override { fs::remove_all(dir_); }

  ServerModule& Module() { return *module_; }

 private:
  fs::path dir_;
  ServerModule* module_ = nullptr;
};

TEST_F(DllEntryPoints, CanUnloadRightAfterLoadingButNeverAfterAClassObjectWasHandedOut) {
  ServerModule& module = Module();
  EXPECT_EQ(S_OK, module.CanUnloadNow());
  {
    ComPtr<IClassFactory> classObject = module.NewClassObject();
    ASSERT_TRUE(classObject);
    EXPECT_EQ(S_FALSE, module.CanUnloadNow());
  }
  // The class object is gone, but the object count stays raised for good.
  EXPECT_EQ(S_FALSE, module.CanUnloadNow());
}

TEST_F(DllEntryPoints, GetClassObjectChecksTheInterfaceBeforeTheClass) {
  ServerModule& module = Module();
  const CLSID foreign = MakeGuid("{00000000-1111-2222-3333-444444444444}");
  struct Case {
    const CLSID* clsid;
    const IID* iid;
    HRESULT expected;
  } cases[] = {
      {&foreign, &IID_IClassFactory, E_FAIL},
      {&foreign, &IID_IUnknown, E_FAIL},
      {&foreign, &IID_IDispatch, E_NOINTERFACE},
      {&CLSID_AutomationServer, &IID_IDispatch, E_NOINTERFACE},
      {&CLSID_AutomationServer, &IID_IDispatchObjectFactory, E_NOINTERFACE},
  };
  for (const Case& c : cases) {
    void* out = reinterpret_cast<void*>(0x1);
    EXPECT_EQ(c.expected, module.GetClassObject(*c.clsid, *c.iid, &out));
    EXPECT_EQ(nullptr, out);
  }
  // None of the failures created a class object.
  EXPECT_EQ(S_OK, module.CanUnloadNow());
  EXPECT_EQ(E_INVALIDARG, module.GetClassObject(CLSID_AutomationServer, IID_IClassFactory, nullptr));
}

TEST_F(DllEntryPoints, ClassObjectAnswersIUnknownAndIClassFactoryOnly) {
  ComPtr<IClassFactory> classObject = Module().NewClassObject();
  ComPtr<IUnknown> unknown;
  EXPECT_EQ(S_OK, classObject->QueryInterface(IID_IUnknown, unknown.put_void()));
  EXPECT_EQ(static_cast<IUnknown*>(classObject.Get()), unknown.Get());
  void* out = reinterpret_cast<void*>(0x1);
  EXPECT_EQ(E_NOINTERFACE, classObject->QueryInterface(IID_IDispatch, &out));
  EXPECT_EQ(nullptr, out);
  EXPECT_EQ(3u, classObject->AddRef());
  EXPECT_EQ(2u, classObject->Release());
}

TEST_F(DllEntryPoints, CreateInstanceHandsOutOneFactoryAndIgnoresTheOuterObject) {
  ComPtr<IClassFactory> classObject = Module().NewClassObject();
  rig::FakeUnknown outer("would-be outer");
  ComPtr<IUnknown> first, second;
  EXPECT_EQ(S_OK, classObject->CreateInstance(nullptr, IID_IDispatchObjectFactory, first.put_void()));
  EXPECT_EQ(S_OK, classObject->CreateInstance(&outer, IID_IUnknown, second.put_void()));
  EXPECT_EQ(first.Get(), second.Get());
  EXPECT_EQ(1, outer.RefCount());
  void* out = reinterpret_cast<void*>(0x1);
  EXPECT_EQ(E_NOINTERFACE, classObject->CreateInstance(nullptr, IID_IClassFactory, &out));
  EXPECT_EQ(nullptr, out);
}

TEST_F(DllEntryPoints, ReleasingAnyClassObjectDropsTheProcessFactory) {
  ServerModule& module = Module();
  ComPtr<IClassFactory> first = module.NewClassObject();
  ComPtr<IClassFactory> second = module.NewClassObject();
  ComPtr<IDispatchObjectFactory> early;
  ASSERT_EQ(S_OK, first->CreateInstance(nullptr, IID_IDispatchObjectFactory, early.put_void()));
  first = nullptr;  // drops the process's reference on the factory

  ComPtr<IDispatchObjectFactory> fresh;
  ASSERT_EQ(S_OK, second->CreateInstance(nullptr, IID_IDispatchObjectFactory, fresh.put_void()));
  EXPECT_NE(early.Get(), fresh.Get());

  // The factory obtained before keeps working while its holder keeps it.
  rig::MockFeatureList* list = new rig::MockFeatureList(early.Get());
  EXPECT_EQ(S_OK, list->EnsureFace());
  EXPECT_NE(nullptr, list->Face());
  EXPECT_EQ(1, list->RefCount());
  list->Release();
  EXPECT_EQ(0u, rig::FakeLedger::Get().LiveCount());
}

TEST_F(DllEntryPoints, LockServerCountsBothWaysWithoutALowerBound) {
  ServerModule& module = Module();
  ComPtr<IClassFactory> classObject = module.NewClassObject();
  EXPECT_EQ(S_OK, classObject->LockServer(FALSE));
  EXPECT_EQ(S_OK, classObject->LockServer(FALSE));
  EXPECT_EQ(S_OK, classObject->LockServer(TRUE));
  EXPECT_EQ(S_OK, classObject->LockServer(TRUE));
  EXPECT_EQ(S_FALSE, module.CanUnloadNow());
}

TEST_F(DllEntryPoints, EntryPointsRestoreTheModuleState) {
  AFX_MODULE_STATE other = {"host", FALSE};
  AFX_MODULE_STATE* before = AfxSetModuleState(&other);
  const long calls = host::PrecisionCallCount();
  ComPtr<IClassFactory> classObject = Module().NewClassObject();
  ComPtr<IUnknown> factory;
  EXPECT_EQ(S_OK, classObject->CreateInstance(nullptr, IID_IUnknown, factory.put_void()));
  EXPECT_EQ(&other, AfxGetModuleState());
  EXPECT_GE(host::PrecisionCallCount(), calls + 3);
  EXPECT_EQ(static_cast<const void*>(AfxGetAppModuleState()), host::PrecisionLastModuleState());
  AfxSetModuleState(before);
}

}  // namespace
