// The dispatch-object factory: the object map, the type library and the
// aggregates it creates.
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <vector>

#include "fakes.h"

namespace {

namespace fs = std::filesystem;

// The host keeps the class object of its first CreateAutomationObject, and
// with it the library's process factory; each test lets it go at the end, so
// the next test's factory is a new one.
class FactoryTest : public rig::ServerTest {
 protected:
  void TearDown() override {
    host::RegisterAutomationServer(CLSID_AutomationServer, module_->GetClassObject);
    ServerTest::TearDown();
  }
};

TEST_F(FactoryTest, AnswersItsTwoInterfacesOnly) {
  ComPtr<IUnknown> unknown;
  EXPECT_EQ(S_OK, factory_->QueryInterface(IID_IUnknown, unknown.put_void()));
  EXPECT_EQ(static_cast<IUnknown*>(factory_.Get()), unknown.Get());
  void* out = reinterpret_cast<void*>(0x1);
  EXPECT_EQ(E_NOINTERFACE, factory_->QueryInterface(IID_IClassFactory, &out));
  EXPECT_EQ(nullptr, out);
  EXPECT_EQ(E_INVALIDARG, factory_->QueryInterface(IID_IUnknown, nullptr));
}

TEST_F(FactoryTest, CreatesAnAggregateWhoseInnerCountIsOne) {
  auto* outer = Make<rig::FakeUnknown>("host list");
  IUnknown* inner = nullptr;
  ASSERT_EQ(S_OK, factory_->CreateAggregatedObject(outer, &DIID_Features, &inner));
  ASSERT_NE(nullptr, inner);
  EXPECT_EQ(2u, inner->AddRef());
  EXPECT_EQ(1u, inner->Release());
  EXPECT_EQ(1, outer->RefCount());  // the aggregate does not count its outer object
  EXPECT_EQ(0u, inner->Release());
}

TEST_F(FactoryTest, TheSameIdentifierTwiceGivesTwoAggregates) {
  auto* outer = Make<rig::FakeUnknown>("host list");
  ComPtr<IUnknown> a, b;
  ASSERT_EQ(S_OK, factory_->CreateAggregatedObject(outer, &DIID_VorbarFeatures, a.put()));
  ASSERT_EQ(S_OK, factory_->CreateAggregatedObject(outer, &DIID_VorbarFeatures, b.put()));
  EXPECT_NE(a.Get(), b.Get());
}

TEST_F(FactoryTest, IdentifiersWithoutAServedClassCreateNothingAndSucceed) {
  auto* outer = Make<rig::FakeUnknown>("host object");
  const IID unmapped = MakeGuid("{12345678-0000-0000-0000-000000000000}");
  const IID wireFeature = MakeGuid("{527D3BD2-A173-4C3B-AB4C-20E259A81523}");  // has no map entry
  for (const IID* iid : {&unmapped, &wireFeature, &IID_IDispatch}) {
    IUnknown* inner = nullptr;
    EXPECT_EQ(S_OK, factory_->CreateAggregatedObject(outer, iid, &inner));
    EXPECT_EQ(nullptr, inner);
  }
  EXPECT_TRUE(Reports().empty());
}

TEST_F(FactoryTest, BadArgumentsAreRefusedWithTheOutputUntouched) {
  auto* outer = Make<rig::FakeUnknown>("host object");
  IUnknown* inner = reinterpret_cast<IUnknown*>(0x1);
  EXPECT_EQ(E_INVALIDARG, factory_->CreateAggregatedObject(nullptr, &DIID_Features, &inner));
  EXPECT_EQ(reinterpret_cast<IUnknown*>(0x1), inner);
  EXPECT_EQ(E_INVALIDARG, factory_->CreateAggregatedObject(outer, nullptr, &inner));
  EXPECT_EQ(E_INVALIDARG, factory_->CreateAggregatedObject(outer, &DIID_Features, nullptr));
  EXPECT_TRUE(Reports().empty());
}

TEST_F(FactoryTest, TheHostsCreateAutomationObjectReachesTheFactory) {
  auto* outer = Make<rig::FakeUnknown>("stand-alone object");
  ComPtr<IUnknown> inner;
  ASSERT_EQ(S_OK, CreateAutomationObject(CLSID_AutomationServer, DIID_Features, outer, inner.put()));
  ComPtr<IFeaturesAuto> automation;
  EXPECT_EQ(S_OK, inner->QueryInterface(IID_IFeaturesAuto, automation.put_void()));
  EXPECT_NE(nullptr, automation.Get());
  automation = nullptr;
  EXPECT_EQ(1, outer->RefCount());
}

// A type information's count, read without changing it.
ULONG CountOf(ITypeInfo* info) {
  info->AddRef();
  return info->Release();
}

TEST_F(FactoryTest, KeepsTheTypeInformationOfEveryClassItMadeUntilItIsDestroyed) {
  auto* outer = Make<rig::FakeUnknown>("host object");
  std::vector<ComPtr<ITypeInfo>> infos;
  for (const IID* iid : {&DIID_Features, &DIID_VorbarFeatures, &DIID_Features}) {
    ComPtr<IUnknown> inner;
    ASSERT_EQ(S_OK, factory_->CreateAggregatedObject(outer, iid, inner.put()));
    ComPtr<IDispatch> dispatch;
    ASSERT_EQ(S_OK, inner->QueryInterface(IID_IDispatch, dispatch.put_void()));
    ComPtr<ITypeInfo> info;
    ASSERT_EQ(S_OK, dispatch->GetTypeInfo(0, 0, info.put()));
    TYPEATTR* attr = nullptr;
    ASSERT_EQ(S_OK, info->GetTypeAttr(&attr));
    EXPECT_TRUE(IsEqualGUID(*iid, attr->guid));  // each class its own
    info->ReleaseTypeAttr(attr);
    infos.push_back(info);
  }
  EXPECT_EQ(infos[0].Get(), infos[2].Get());  // one lookup per class
  infos.pop_back();
  // Every object is gone; what holds the type information besides the test is the factory.
  std::vector<ULONG> held;
  for (const auto& info : infos) held.push_back(CountOf(info.Get()));
  factory_ = nullptr;
  for (std::size_t i = 0; i < infos.size(); ++i) EXPECT_EQ(held[i] - 1, CountOf(infos[i].Get())) << i;
  EXPECT_EQ(1, outer->RefCount());
}

// A copy of the library in a folder of its own, without PART.tlb beside it.
std::string LonelyLibraryCopy() {
  const fs::path dir = fs::temp_directory_path() / ("ziqlon-notlb-" + std::to_string(getpid()));
  fs::create_directories(dir);
  const fs::path copy = dir / "libZiqlon.so";
  fs::copy_file(rig::ProgramDirectory() + "/libZiqlon.so", copy, fs::copy_options::overwrite_existing);
  return copy.string();
}

TEST(FactoryWithoutTypeLibrary, MappedIdentifiersFailUnreportedAndUnmappedOnesStillSucceed) {
  const std::string path = LonelyLibraryCopy();
  rig::ServerModule& module = rig::ServerModule::LoadFrom(path);
  fs::remove_all(fs::path(path).parent_path());
  ComPtr<IDispatchObjectFactory> factory = module.NewFactory();
  ASSERT_TRUE(factory);
  host::ClearErrorJournal();
  {
    rig::FakeUnknown outer("host list");
    IUnknown* inner = reinterpret_cast<IUnknown*>(0x1);
    EXPECT_EQ(E_FAIL, factory->CreateAggregatedObject(&outer, &DIID_Features, &inner));
    EXPECT_EQ(reinterpret_cast<IUnknown*>(0x1), inner);
    const IID unmapped = MakeGuid("{12345678-0000-0000-0000-000000000000}");
    EXPECT_EQ(S_OK, factory->CreateAggregatedObject(&outer, &unmapped, &inner));
    EXPECT_EQ(reinterpret_cast<IUnknown*>(0x1), inner);
    EXPECT_EQ(1, outer.RefCount());
  }
  EXPECT_TRUE(host::ErrorJournal().empty());
}

// A registered library with the part library's identifier but without the
// feature list's dispatch interface, registered for one test and unregistered
// however the test ends.
class FactoryTypeLibrary : public ::testing::Test {
 protected:
  void SetUp() override {
    // No class object the host kept may hold a factory made before.
    host::RegisterAutomationServer(CLSID_AutomationServer, rig::ServerModule::Get().GetClassObject);
    ASSERT_EQ(S_OK, LoadTypeLib(OLESTR("EMPTYPART.tlb"), empty_.put()));
    const std::string path = rig::ProgramDirectory() + "/EMPTYPART.tlb";
    std::u16string widePath(path.begin(), path.end());
    ASSERT_EQ(S_OK, RegisterTypeLib(empty_.Get(), widePath.c_str(), nullptr));
    registered_ = true;
  }
  void TearDown() override {
    if (!registered_) return;
    TLIBATTR* attr = nullptr;
    ASSERT_EQ(S_OK, empty_->GetLibAttr(&attr));
    EXPECT_EQ(S_OK, UnRegisterTypeLib(attr->guid, attr->wMajorVerNum, attr->wMinorVerNum, attr->lcid, SYS_WIN64));
    empty_->ReleaseTLibAttr(attr);
  }

  ComPtr<ITypeLib> empty_;
  bool registered_ = false;
};

TEST_F(FactoryTypeLibrary, TheRegistrationTableComesBeforeTheFile) {
  // The lookup in the registered library fails and is reported.
  rig::ServerModule& module = rig::ServerModule::Get();
  ComPtr<IDispatchObjectFactory> factory = module.NewFactory();
  host::ClearErrorJournal();
  {
    rig::FakeUnknown outer("host list");
    IUnknown* inner = nullptr;
    EXPECT_EQ(TYPE_E_ELEMENTNOTFOUND, factory->CreateAggregatedObject(&outer, &DIID_Features, &inner));
    EXPECT_EQ(nullptr, inner);
  }
  ASSERT_EQ(1u, host::ErrorJournal().size());
  const host::ErrorReport& report = host::ErrorJournal()[0];
  EXPECT_EQ(TYPE_E_ELEMENTNOTFOUND, report.hr);
  EXPECT_EQ(".\\src\\cdfctprt", report.sourcePath);
  EXPECT_EQ(166, report.line);
  EXPECT_EQ("CPartDispatchObjectFactory::GetTypeInfoFromDispatchIID", report.memberName);
}

TEST_F(FactoryTypeLibrary, AFailedLookupIsNotKeptAndEachCreationReportsIt) {
  ComPtr<IDispatchObjectFactory> factory = rig::ServerModule::Get().NewFactory();
  host::ClearErrorJournal();
  {
    rig::FakeUnknown outer("host list");
    for (int i = 0; i < 2; ++i) {
      IUnknown* inner = nullptr;
      EXPECT_EQ(TYPE_E_ELEMENTNOTFOUND, factory->CreateAggregatedObject(&outer, &DIID_Features, &inner));
      EXPECT_EQ(nullptr, inner);
    }
    EXPECT_EQ(1, outer.RefCount());
  }
  EXPECT_EQ(2u, host::ErrorJournal().size());
}

}  // namespace
