// The machining form's two routines of its own, white-box, called straight on
// a host feature without a face: the style of the occurrence an object stands
// for and the association that always asks the map. The classes that carry
// the form (weld chamfers, rounds, holes, extruded and revolved cutouts) reach
// them through their faces in WeldmentMachiningRun (machining_suite.h); the
// assembly weldment carries the form with an association and a style of its
// own (AssemblyWeldmentOccurrence, test_weldmodels.cpp).
#include "weldment/WeldmentShared.h"

#include "fakes/weldment.h"
#include "ole/objidl.h"
#include "weldment/OccurrenceKeys.h"
#include "weldment_suite.h"

#include <dlfcn.h>

namespace {

using host::Module;
using rig::Mock;
using testing::_;
using testing::Return;

class WeldmentMachiningForm : public rig::ServerTest {
 protected:
  void SetUp() override {
    ServerTest::SetUp();
    feature = Make<rig::HostFake<Mock<IFeatureInternal>>>("machining feature");
    for (const char* name : {"first occurrence", "second occurrence"}) {
      occurrences.push_back(Make<rig::FakeDispatch>(name));
      items.push_back(Make<rig::OccurrenceItem>(name));
    }
    listing = std::make_unique<rig::OccurrenceListing>(items, feature->Identity());
  }
  void TearDown() override {
    listing.reset();
    items.clear();
    ServerTest::TearDown();
  }

  rig::HostFake<Mock<IFeatureInternal>>* feature = nullptr;
  std::vector<rig::FakeDispatch*> occurrences;
  std::vector<rig::OccurrenceItem*> items;
  std::unique_ptr<rig::OccurrenceListing> listing;
};

// The item that stands for the object carries the style itself, or through
// the object its style source gives (slot 6); a source without a carrier is
// E_FAIL; an object no item stands for is E_FAIL; null arguments E_INVALIDARG.
TEST_F(WeldmentMachiningForm, StyleOfTheOccurrence) {
  host::ScopedOrdinal<Module::PartModelling, 12077> resolve([&](IUnknown* item, IUnknown** object, LONG flag) {
    EXPECT_EQ(1, flag);
    for (std::size_t i = 0; i < items.size(); ++i) {
      if (items[i]->Identity() != item) continue;
      *object = occurrences[i]->AsUnknown();
      (*object)->AddRef();
      return S_OK;
    }
    return E_FAIL;
  });
  auto* firstStyle = Make<rig::FakeDispatch>("first style");
  auto* carrierStyle = Make<rig::FakeDispatch>("carrier's style");
  auto* carrier = Make<rig::HostFake<Mock<IStyledElement>>>("style carrier");
  items[0]->Refuse(IID_IFeatureStyleSource);
  EXPECT_CALL(static_cast<Mock<IStyledElement>&>(*items[0]), GetStyle(_)).WillOnce(rig::GiveObject(firstStyle));
  EXPECT_CALL(*carrier, GetStyle(_)).WillOnce(rig::GiveObject(carrierStyle));
  EXPECT_CALL(static_cast<Mock<IFeatureStyleSource>&>(*items[1]), GetStyleCarrier(_))
      .WillOnce(rig::GiveObject(carrier))
      .WillOnce(Return(S_OK));
  EXPECT_CALL(static_cast<Mock<IStyledElement>&>(*items[1]), GetStyle(_)).Times(0);
  IDispatch* out = nullptr;
  ASSERT_EQ(S_OK, weldment::GetOccurrenceStyle(feature->Identity(), occurrences[0], &out));
  EXPECT_EQ(static_cast<IDispatch*>(firstStyle), out);
  out->Release();
  ASSERT_EQ(S_OK, weldment::GetOccurrenceStyle(feature->Identity(), occurrences[1], &out));
  EXPECT_EQ(static_cast<IDispatch*>(carrierStyle), out);
  out->Release();
  EXPECT_EQ(E_FAIL, weldment::GetOccurrenceStyle(feature->Identity(), occurrences[1], &out));
  EXPECT_EQ(E_FAIL, weldment::GetOccurrenceStyle(feature->Identity(), firstStyle, &out));
  EXPECT_EQ(E_INVALIDARG, weldment::GetOccurrenceStyle(feature->Identity(), nullptr, &out));
  EXPECT_EQ(E_INVALIDARG, weldment::GetOccurrenceStyle(feature->Identity(), occurrences[0], nullptr));
}

// Nothing, too, is handed to the map, and the map's answer to the
// part-modelling services' one-feature form (37210).
TEST_F(WeldmentMachiningForm, AssociationAlwaysAsksTheMap) {
  auto* map = Make<rig::HostFake<Mock<IAutomationObjectMap>>>("automation-object map");
  host::ScopedOrdinal<Module::DocumentEngine, 1518> service([&](IUnknown*, REFIID, void** out) {
    *out = static_cast<IAutomationObjectMap*>(map);
    map->AddRef();
    return S_OK;
  });
  auto* hostObject = Make<rig::FakeUnknown>("the map's answer");
  EXPECT_CALL(*map, GetHostObject(nullptr, _)).WillOnce([&](IUnknown*, IUnknown** out) {
    *out = hostObject;
    return S_OK;
  });
  std::vector<IUnknown*> targets;
  host::ScopedOrdinal<Module::PartModelling, 37210> process([&](IUnknown* object, IUnknown* target) {
    EXPECT_EQ(feature->Identity(), object);
    targets.push_back(target);
    return S_OK;
  });
  EXPECT_EQ(S_OK, weldment::ProcessWithMappedTarget(feature->Identity(), nullptr));
  EXPECT_EQ(std::vector<IUnknown*>{hostObject->AsUnknown()}, targets);
}

// A memory stream whose Stat claims `extra` bytes more than Read then gives
// (as a stream cut short under its reader would).
class OverstatedStream final : public IStream {
 public:
  OverstatedStream(IStream* real, ULONG extra) : real_(real), extra_(extra) { ++live; }
  ~OverstatedStream() { --live; }
  STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override {
    if (!IsEqualIID(riid, IID_IUnknown) && !IsEqualIID(riid, IID_ISequentialStream) && !IsEqualIID(riid, IID_IStream))
      return *ppv = nullptr, E_NOINTERFACE;
    *ppv = static_cast<IStream*>(this);
    AddRef();
    return S_OK;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return ++refs_; }
  STDMETHODIMP_(ULONG) Release() override {
    const ULONG left = --refs_;
    if (left == 0) delete this;
    return left;
  }
  STDMETHODIMP Read(void* pv, ULONG cb, ULONG* pcbRead) override { return real_->Read(pv, cb, pcbRead); }
  STDMETHODIMP Write(const void* pv, ULONG cb, ULONG* pcbWritten) override { return real_->Write(pv, cb, pcbWritten); }
  STDMETHODIMP Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* position) override {
    return real_->Seek(move, origin, position);
  }
  STDMETHODIMP SetSize(ULARGE_INTEGER size) override { return real_->SetSize(size); }
  STDMETHODIMP CopyTo(IStream*, ULARGE_INTEGER, ULARGE_INTEGER*, ULARGE_INTEGER*) override { return E_NOTIMPL; }
  STDMETHODIMP Commit(DWORD flags) override { return real_->Commit(flags); }
  STDMETHODIMP Revert() override { return real_->Revert(); }
  STDMETHODIMP LockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return E_NOTIMPL; }
  STDMETHODIMP UnlockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return E_NOTIMPL; }
  STDMETHODIMP Stat(STATSTG* stat, DWORD flags) override {
    RETURN_IF_FAILED(real_->Stat(stat, flags));
    stat->cbSize.QuadPart += extra_;
    return S_OK;
  }
  STDMETHODIMP Clone(IStream**) override { return E_NOTIMPL; }

  static inline int live = 0;
  // Set by a test: the next memory stream the library makes claims that many
  // bytes more than it holds.
  static inline ULONG next = 0;

 private:
  ComPtr<IStream> real_;
  ULONG extra_;
  ULONG refs_ = 1;
};

// The reference key of an occurrence, white-box: the roadmap the weldment
// gives is written to a memory stream and read back whole. A stream that
// gives fewer bytes than it claims makes no key: E_FAIL with both outputs
// untouched; the stream and the roadmap go all the same.
class OccurrenceKeyStream : public rig::ServerTest {
 protected:
  void SetUp() override {
    ServerTest::SetUp();
    assembly = Make<rig::HostFake<Mock<IAssemblyWeldmentInternal>>>("assembly weldment");
    occurrence = Make<rig::FakeDispatch>("occurrence");
    ON_CALL(*assembly, GetOccurrenceRoadmap(static_cast<IDispatch*>(occurrence), _))
        .WillByDefault([](IDispatch*, Roadmap* roadmap) {
          roadmap->words[0] = 41;
          return S_OK;
        });
  }
  rig::HostFake<Mock<IAssemblyWeldmentInternal>>* assembly = nullptr;
  rig::FakeDispatch* occurrence = nullptr;
};

TEST_F(OccurrenceKeyStream, ShortReadMakesNoKey) {
  LONG length = -5;
  SafeArrayPtr key;
  ASSERT_EQ(S_OK, weldment::OccurrenceToReferenceKey(assembly->Identity(), occurrence, &length, key.put()));
  EXPECT_LT(0, length);  // the stream as it is: a key
  OverstatedStream::next = 4;
  length = -5;
  SAFEARRAY* none = nullptr;
  EXPECT_EQ(E_FAIL, weldment::OccurrenceToReferenceKey(assembly->Identity(), occurrence, &length, &none));
  EXPECT_EQ(0u, OverstatedStream::next);  // the library's stream was the overstated one
  EXPECT_EQ(-5, length);
  EXPECT_EQ(nullptr, none);
  EXPECT_EQ(0, OverstatedStream::live);
  EXPECT_EQ(0, host::LoadedRoadmapCount());
}

}  // namespace

// The test program's CreateStreamOnHGlobal comes before the platform's for
// the library it links: the library's memory streams are the platform's,
// overstated when a test asks.
extern "C" HRESULT CreateStreamOnHGlobal(HGLOBAL hGlobal, BOOL fDeleteOnRelease, LPSTREAM* ppstm) {
  using Create = HRESULT (*)(HGLOBAL, BOOL, LPSTREAM*);
  static const auto platform = reinterpret_cast<Create>(dlsym(RTLD_NEXT, "CreateStreamOnHGlobal"));
  const HRESULT hr = platform(hGlobal, fDeleteOnRelease, ppstm);
  if (FAILED(hr) || OverstatedStream::next == 0) return hr;
  ComPtr<IStream> real;
  real.Attach(*ppstm);
  *ppstm = new OverstatedStream(real.Get(), OverstatedStream::next);
  OverstatedStream::next = 0;
  return hr;
}
