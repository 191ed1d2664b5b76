// The B-spline surfaces end to end: the collection's row of the common
// collection suite, its slot table, and Add: the four arrays of doubles sized
// from the pole counts and orders reach the host whole, early- and
// late-bound; dimensions outside what a surface can have, sizes that would
// overflow and arrays shorter than the dimensions ask for are refused before
// any host call.
#include <cstdint>
#include <vector>

#include "collection_suite.h"
#include "common_slots.h"
#include "fakes/surfaces.h"
#include "fakes/surfaces_rec.h"
#include "idl/surfaces.h"

namespace {

using rig::Mock;
using testing::_;

ZQ_SUITE_ROW(BSplineSurfacesRow, rig::CollectionRow, BSplineSurfaces, ".\\src\\CDBSURFS",
             rig::kApplicationParentItemLines);

}  // namespace

namespace rig {
ZQ_COLLECTION_SUITE(BSplineSurfaces, BSplineSurfacesRow);
}  // namespace rig

namespace {

class BSplineSurfacesTables : public rig::ServerTest {};

// Add is checked end to end below (the harness's made-up dimensions are refused).
TEST_F(BSplineSurfacesTables, BSplineSurfaces) {
  auto* list = Make<rig::FakeHostObject<rig::Recorder<IBSplineSurfacesInternal>>>(
      "host B-spline surfaces", DIID_BSplineSurfaces, factory_.Get());
  rig::ExpectSlotTable(list, {DIID_BSplineSurfaces, IID_IBSplineSurfacesAuto,
                              rig::CommonCollectionRows<IBSplineSurfacesInternal>(),
                              {{"Add", "BSplineSurfacesAdd.PassesEveryArrayWholeEarlyAndLateBound"}}});
}

using BSplineSurfacesHost = rig::FakeHostObject<testing::NiceMock<Mock<IBSplineSurfacesInternal>>>;

// A zero-based array of count doubles: first, first + 1, ...
SAFEARRAY* BSplineSurfacesDoubles(LONG count, double first) {
  SAFEARRAY* array = SafeArrayCreateVector(VT_R8, 0, static_cast<ULONG>(count));
  for (LONG i = 0; i < count; ++i) {
    double value = first + i;
    SafeArrayPutElement(array, &i, &value);
  }
  return array;
}

class BSplineSurfacesAdd : public rig::FaceTest<BSplineSurfacesHost, IBSplineSurfacesAuto> {
 protected:
  void SetUp() override {
    ServerTest::SetUp();
    surfaces = Open("host B-spline surfaces", DIID_BSplineSurfaces, IID_IBSplineSurfacesAuto);
    ASSERT_TRUE(early_);
    created = Make<rig::FakeDispatch>("new surface");
    // 4 x 3 poles of order 4 x 3.
    poles = BSplineSurfacesDoubles(36, 100);
    weights = BSplineSurfacesDoubles(12, 200);
    uKnots = BSplineSurfacesDoubles(8, 300);
    vKnots = BSplineSurfacesDoubles(6, 400);
  }
  void TearDown() override {
    for (SAFEARRAY* array : {poles, weights, uKnots, vKnots}) SafeArrayDestroy(array);
    FaceTest::TearDown();
  }

  // Expects the host's Add with the four arrays as given above.
  void ExpectWholeArrays(int times) {
    EXPECT_CALL(*surfaces, Add(_, _, _, _, 4, 3, 4, 3, 7, 8, 9, _))
        .Times(times)
        .WillRepeatedly([this](DOUBLE* p, DOUBLE* w, DOUBLE* u, DOUBLE* v, LONG, LONG, LONG, LONG, LONG, LONG, LONG,
                               IUnknown** out) {
          EXPECT_EQ(std::vector<double>(p, p + 36), Expected(36, 100));
          EXPECT_EQ(std::vector<double>(w, w + 12), Expected(12, 200));
          EXPECT_EQ(std::vector<double>(u, u + 8), Expected(8, 300));
          EXPECT_EQ(std::vector<double>(v, v + 6), Expected(6, 400));
          (*out = created->AsUnknown())->AddRef();
          return S_OK;
        });
  }
  static std::vector<double> Expected(int count, double first) {
    std::vector<double> values;
    for (int i = 0; i < count; ++i) values.push_back(first + i);
    return values;
  }
  static VARIANT ByRef(SAFEARRAY** array) {
    VARIANT value;
    VariantInit(&value);
    value.vt = VT_BYREF | VT_ARRAY | VT_R8;
    value.pparray = array;
    return value;
  }

  BSplineSurfacesHost* surfaces = nullptr;
  rig::FakeDispatch* created = nullptr;
  SAFEARRAY *poles = nullptr, *weights = nullptr, *uKnots = nullptr, *vKnots = nullptr;
};

TEST_F(BSplineSurfacesAdd, PassesEveryArrayWholeEarlyAndLateBound) {
  ExpectWholeArrays(2);
  ComPtr<IDispatch> surface;
  EXPECT_EQ(S_OK, early_->Add(&poles, &weights, &uKnots, &vKnots, 4, 3, 4, 3, 7, 8, 9, surface.put()));
  EXPECT_EQ(static_cast<IDispatch*>(created), surface.Get());
  surface = nullptr;
  rig::LateCall late = rig::Invoke(dispatch_.Get(), u"Add", DISPATCH_METHOD,
                                   {ByRef(&poles), ByRef(&weights), ByRef(&uKnots), ByRef(&vKnots), rig::VarI4(4),
                                    rig::VarI4(3), rig::VarI4(4), rig::VarI4(3), rig::VarI4(7), rig::VarI4(8),
                                    rig::VarI4(9)});
  EXPECT_EQ(S_OK, late.hr);
  EXPECT_EQ(static_cast<IDispatch*>(created), late.result.pdispVal);
  late.result.Clear();
  EXPECT_TRUE(Reports().empty());
}

// Dimensions no surface has, sizes beyond 32 bits and arrays too short for
// the dimensions: E_INVALIDARG, the host never asked.
TEST_F(BSplineSurfacesAdd, RefusesBadDimensionsAndShortArrays) {
  EXPECT_CALL(*surfaces, Add(_, _, _, _, _, _, _, _, _, _, _, _)).Times(0);
  struct Case {
    const char* name;
    LONG uPoles, vPoles, uOrder, vOrder;
  };
  const Case dimensions[] = {
      {"no poles in u", 0, 3, 1, 3},        {"negative poles in v", 4, -3, 4, 3},
      {"order 0", 4, 3, 0, 3},              {"negative order", 4, 3, 4, -1},
      {"order beyond the poles", 4, 3, 5, 3}, {"3 x u x v beyond 32 bits", 65536, 65536, 4, 3},
      {"u x v beyond 32 bits", 0x40000000, 4, 4, 3}, {"3 x u x v just beyond", 26755, 26755, 4, 3},
      {"the largest dimensions, arrays too short", 0x7FFFFFFF, 1, 0x7FFFFFFF, 1},
  };
  ComPtr<IDispatch> surface;
  for (const Case& c : dimensions) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(E_INVALIDARG,
              early_->Add(&poles, &weights, &uKnots, &vKnots, c.uPoles, c.vPoles, c.uOrder, c.vOrder, 0, 0, 0,
                          surface.put()));
  }
  // One array short of what 4 x 3 poles of order 4 x 3 ask, or missing.
  SAFEARRAY* shortArray = BSplineSurfacesDoubles(5, 0);
  SAFEARRAY* longs = SafeArrayCreateVector(VT_I4, 0, 36);
  SAFEARRAY* none = nullptr;
  const std::vector<SAFEARRAY**> arrays[] = {
      {&shortArray, &weights, &uKnots, &vKnots}, {&poles, &shortArray, &uKnots, &vKnots},
      {&poles, &weights, &shortArray, &vKnots},  {&poles, &weights, &uKnots, &shortArray},
      {&longs, &weights, &uKnots, &vKnots},      {&poles, &weights, &none, &vKnots},
      {&poles, &weights, &uKnots, nullptr},
  };
  for (const std::vector<SAFEARRAY**>& given : arrays) {
    EXPECT_EQ(E_INVALIDARG, early_->Add(given[0], given[1], given[2], given[3], 4, 3, 4, 3, 0, 0, 0, surface.put()));
  }
  // The same late-bound: a knot vector one short.
  SAFEARRAY* fiveKnots = BSplineSurfacesDoubles(5, 0);
  rig::LateCall late = rig::Invoke(dispatch_.Get(), u"Add", DISPATCH_METHOD,
                                   {ByRef(&poles), ByRef(&weights), ByRef(&uKnots), ByRef(&fiveKnots), rig::VarI4(4),
                                    rig::VarI4(3), rig::VarI4(4), rig::VarI4(3), rig::VarI4(0), rig::VarI4(0),
                                    rig::VarI4(0)});
  EXPECT_EQ(DISP_E_EXCEPTION, late.hr);
  EXPECT_EQ(E_INVALIDARG, late.scode);
  EXPECT_EQ(E_INVALIDARG, early_->Add(&poles, &weights, &uKnots, &vKnots, 4, 3, 4, 3, 0, 0, 0, nullptr));
  for (SAFEARRAY* array : {shortArray, longs, fiveKnots}) SafeArrayDestroy(array);
  EXPECT_EQ(nullptr, surface.Get());
  EXPECT_TRUE(Reports().empty());
}

// An order beyond its poles is refused for itself: knot vectors long enough
// for the order do not make it acceptable; each way, early- and late-bound.
TEST_F(BSplineSurfacesAdd, OrderBeyondThePolesWithKnotsToSpare) {
  EXPECT_CALL(*surfaces, Add(_, _, _, _, _, _, _, _, _, _, _, _)).Times(0);
  SAFEARRAY* longKnots = BSplineSurfacesDoubles(12, 0);  // enough for 4 poles of order 8
  ComPtr<IDispatch> surface;
  EXPECT_EQ(E_INVALIDARG, early_->Add(&poles, &weights, &longKnots, &vKnots, 4, 3, 5, 3, 0, 0, 0, surface.put()));
  EXPECT_EQ(E_INVALIDARG, early_->Add(&poles, &weights, &uKnots, &longKnots, 4, 3, 4, 4, 0, 0, 0, surface.put()));
  rig::LateCall late = rig::Invoke(dispatch_.Get(), u"Add", DISPATCH_METHOD,
                                   {ByRef(&poles), ByRef(&weights), ByRef(&longKnots), ByRef(&vKnots), rig::VarI4(4),
                                    rig::VarI4(3), rig::VarI4(8), rig::VarI4(3), rig::VarI4(0), rig::VarI4(0),
                                    rig::VarI4(0)});
  EXPECT_EQ(DISP_E_EXCEPTION, late.hr);
  EXPECT_EQ(E_INVALIDARG, late.scode);
  SafeArrayDestroy(longKnots);
  EXPECT_EQ(nullptr, surface.Get());
  EXPECT_TRUE(Reports().empty());
}

// The host's failure is returned unreported; a new surface without an
// automation face is reported.
TEST_F(BSplineSurfacesAdd, HostFailureAndSurfaceWithoutFace) {
  auto* plain = Make<rig::FakeUnknown>("surface without a face");
  EXPECT_CALL(*surfaces, Add(_, _, _, _, _, _, _, _, _, _, _, _))
      .WillOnce(testing::Return(E_ACCESSDENIED))
      .WillOnce([plain](DOUBLE*, DOUBLE*, DOUBLE*, DOUBLE*, LONG, LONG, LONG, LONG, LONG, LONG, LONG,
                        IUnknown** out) {
        (*out = plain->AsUnknown())->AddRef();
        return S_OK;
      });
  ComPtr<IDispatch> surface;
  EXPECT_EQ(E_ACCESSDENIED, early_->Add(&poles, &weights, &uKnots, &vKnots, 4, 3, 4, 3, 0, 0, 0, surface.put()));
  EXPECT_TRUE(Reports().empty());
  EXPECT_EQ(E_NOINTERFACE, early_->Add(&poles, &weights, &uKnots, &vKnots, 4, 3, 4, 3, 0, 0, 0, surface.put()));
  rig::ExpectMemberReport(E_NOINTERFACE, rig::kReportsWithoutLine, ".\\src\\CDBSURFS",
                          "CDBSplineSurfaces::IBSplineSurfacesAutoImp", "Add");
  EXPECT_EQ(nullptr, surface.Get());
}

}  // namespace
