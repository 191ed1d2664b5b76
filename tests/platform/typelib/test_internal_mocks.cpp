// Internal interfaces compiled by the build (idlctest_shapes.idl, which imports
// idlctest_base.idl): the generated headers and mock classes compile with
// every kind of C++ type, the declared slots are the compiled ones, calls
// through the vtable reach the mocks, and a reserved slot fails the test.
#include <gmock/gmock.h>
#include <gtest/gtest-spi.h>

#include <cstring>
#include <map>
#include <string>

#include "fakes/idlctest_shapes.h"
#include "internal/idlctest_shapes.h"

namespace {

using ::testing::_;
using ::testing::DoAll;
using ::testing::Return;
using ::testing::SetArgPointee;
using ::testing::StrEq;

// A host object over a mock: IUnknown only (what a fake host object supplies).
template <class Part>
class Host final : public Part {
 public:
  using I = typename Part::Interface;
  STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override {
    if (!ppv) return E_INVALIDARG;
    *ppv = nullptr;
    if (!IsEqualIID(riid, IID_IUnknown) && !IsEqualIID(riid, InterfaceIdOf<I>::value)) return E_NOINTERFACE;
    *ppv = static_cast<I*>(this);
    AddRef();
    return S_OK;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return static_cast<ULONG>(++refs_); }
  STDMETHODIMP_(ULONG) Release() override { return static_cast<ULONG>(--refs_); }
  LONG refs_ = 1;
};

TEST(InternalMocks, DeclaredSlotsAreTheCompiledSlots) {
  std::map<std::string, long> last;
  std::size_t rows = 0;
  for (const ZqInternalFile& file : ZqInternalMetadata_idlctest_shapes) {
    for (std::size_t i = 0; i < file.slotCount; ++i) {
      const ZqInternalSlot& s = file.slots[i];
      SCOPED_TRACE(std::string(s.interfaceName) + "::" + s.memberName);
      EXPECT_EQ(s.declaredSlot, s.compiledSlot);
      last[s.interfaceName] = s.declaredSlot;
      ++rows;
    }
  }
  EXPECT_EQ(rows, 21u);
  // The abstract base is listed too; the last slot of each interface as declared.
  EXPECT_EQ(last, (std::map<std::string, long>{{"IShapeInternal", 5},
                                               {"ICounterInternal", 4},
                                               {"IPlateInternal", 15},
                                               {"IBareShapeInternal", 5}}));
  EXPECT_EQ(VtblSlotOf(&IPlateInternal::Scale), 14);
  EXPECT_EQ(VtblSlotOf(&IPlateInternal::GetFlags), 5);  // inherited from the imported base
}

TEST(InternalMocks, CallsThroughTheInterfaceReachTheMock) {
  Host<::testing::StrictMock<rig::Mock<IPlateInternal>>> host;
  IPlateInternal* plate = &host;

  ExtentRecord extent{{1, 2, 3}, {4, 5, 6}};
  EXPECT_CALL(host, GetExtent(_)).WillOnce(DoAll(SetArgPointee<0>(extent), Return(S_OK)));
  EXPECT_CALL(host, GetFlags()).WillOnce(Return(0x81u));
  ShapeName name;
  name.text = "plate";
  EXPECT_CALL(host, Rename(::testing::Ref(name), _)).WillOnce(Return(S_FALSE));
  EXPECT_CALL(host, Touch());
  EXPECT_CALL(host, Label(7u)).WillOnce(Return("seven"));
  EXPECT_CALL(host, Raw(nullptr, _, _, 9u, true)).WillOnce(Return(E_FAIL));
  EXPECT_CALL(host, Scale(_, _, _, _, -2)).WillOnce(Return(2.5));

  ExtentRecord got{};
  EXPECT_EQ(plate->GetExtent(&got), S_OK);
  EXPECT_EQ(std::memcmp(&got, &extent, sizeof got), 0);
  EXPECT_EQ(plate->GetFlags(), 0x81u);
  EXPECT_EQ(plate->Rename(name, IID_IPlateInternal), S_FALSE);
  plate->Touch();
  EXPECT_THAT(plate->Label(7), StrEq("seven"));
  char arg0[] = "a";
  char* argv[] = {arg0, nullptr};
  EXPECT_EQ(plate->Raw(nullptr, argv, argv, 9, true), E_FAIL);
  double factor = 1;
  VARIANT v;
  VariantInit(&v);
  EXPECT_EQ(plate->Scale(&factor, v, nullptr, u"w", -2), 2.5);
  // A long member reaches its mock as one tuple of its arguments.
  EXPECT_CALL(host, SweepArgs(_)).WillOnce(::testing::Invoke([](const auto& args) {
    EXPECT_EQ(std::get<0>(args), 1);
    EXPECT_EQ(std::get<9>(args), 10.5);
    EXPECT_EQ(std::get<15>(args), 16);
    *std::get<16>(args) = nullptr;
    return S_FALSE;
  }));
  IUnknown* result = reinterpret_cast<IUnknown*>(0x1);
  EXPECT_EQ(plate->Sweep(1, 2, 3, 4, 5, 6, 7, 8, 9.5, 10.5, 11.5, v, v, nullptr, nullptr, 16, &result), S_FALSE);
  EXPECT_EQ(result, nullptr);

  // The host object hands out the interface by its identifier.
  ComPtr<IPlateInternal> asked;
  EXPECT_EQ(host.QueryInterface(IID_IPlateInternal, asked.put_void()), S_OK);
  EXPECT_EQ(asked.Get(), plate);
  asked = nullptr;
  EXPECT_EQ(host.refs_, 1);
}

TEST(InternalMocks, AReservedSlotFailsTheTest) {
  Host<rig::Mock<IPlateInternal>> host;
  IPlateInternal* plate = &host;
  HRESULT hr = S_OK;
  EXPECT_NONFATAL_FAILURE(hr = plate->Reserved10(), "reserved slot 10 of IPlateInternal was called");
  EXPECT_EQ(hr, E_NOTIMPL);
  // Gaps the base leaves are reserved in the derived mock as well.
  Host<rig::Mock<IBareShapeInternal>> bare;
  EXPECT_NONFATAL_FAILURE(hr = static_cast<IBareShapeInternal*>(&bare)->Reserved4(),
                          "reserved slot 4 of IBareShapeInternal was called");
  EXPECT_EQ(hr, E_NOTIMPL);
}

}  // namespace
