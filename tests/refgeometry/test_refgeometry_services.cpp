// What a failed host service leaves in its outputs, in the reference planes:
// the unpacking of the objects three points are taken from, and the
// conversion of the first adder's kind. The service fails having written a
// leftover (an object every slot of which is a finding, or a number); the
// member, early- and late-bound, leaves it alone and does not read it.
#include <vector>

#include "fakes/refgeometry.h"
#include "host/aututil.h"
#include "host/ordinal_override.h"
#include "host_journal.h"
#include "hostfake.h"
#include "idl/refgeometry.h"
#include "late_bound.h"
#include "leftover.h"
#include "service_cases.h"

namespace refgeometry_services {

using host::Module;
using rig::kRefused;
using rig::MemberAnswer;
using testing::_;

using PlanesServiceHost = rig::FacedHost<IRefPlanesInternal>;

class RefPlaneServices : public rig::FaceTest<PlanesServiceHost, IRefPlanesAuto> {
 protected:
  void SetUp() override {
    ServerTest::SetUp();
    planes = Open("reference planes", DIID_RefPlanes, IID_IRefPlanesAuto);
    ASSERT_TRUE(early_);
    for (const char* name : {"first point", "second point", "third point"})
      points.push_back(Make<rig::FakeDispatch>(name));
  }
  PlanesServiceHost* planes = nullptr;
  std::vector<rig::FakeDispatch*> points;
};

// The objects of the three points: the unpacking fails having written the
// leftover; it is neither released nor looked up.
TEST_F(RefPlaneServices, AFailedUnpackingOfThePointsIsLeftAlone) {
  rig::Leftover leftover("unpacked object");
  host::ScopedOrdinal<Module::AutomationUtility, host::kGetDispatchesFromSafeArray> unpack(
      rig::UnpackingLeaving<IDispatch>(leftover, {.count = 3}));
  SAFEARRAY* objects = SafeArrayCreateVector(VT_DISPATCH, 0, 3);
  SAFEARRAY* kinds = SafeArrayCreateVector(VT_I4, 0, 3);
  for (LONG i = 0; i < 3; ++i)
    SafeArrayPutElement(objects, &i, static_cast<IDispatch*>(points[static_cast<std::size_t>(i)]));
  host::ClearOrdinalJournal();
  rig::ExpectLeftAlone({{"AddBy3Points",
                         [&] {
                           IDispatch* out = nullptr;
                           const HRESULT hr = early_->AddBy3Points(3, &objects, &kinds, rig::VarBool(false), &out);
                           EXPECT_EQ(nullptr, out);
                           return hr;
                         },
                         [&] {
                           return rig::Invoke(dispatch_.Get(), u"AddBy3Points", DISPATCH_METHOD,
                                              {rig::VarI4(3), rig::VarArrayRef(&objects, VT_DISPATCH),
                                               rig::VarArrayRef(&kinds, VT_I4), rig::VarBool(false)});
                         }}},
                       leftover);
  EXPECT_EQ(0, rig::TimesCalled(Module::FrameworkAutomation, 6)) << "the leftover was looked up";
  SafeArrayDestroy(objects);
  SafeArrayDestroy(kinds);
}

// The first adder's kind: the conversion's answer ends nothing, but what a
// failed conversion left is not read: the kind stays 0.
TEST_F(RefPlaneServices, AFailedKindConversionIsNotRead) {
  host::ScopedOrdinal<Module::AutomationUtility, 107> convert([](VARIANT, double* out) {
    *out = 24.0;  // the kind that replaces V
    return kRefused;
  });
  std::vector<LONG> kinds;
  std::vector<VARTYPE> passedV;
  EXPECT_CALL(*planes, CreatePlane(_, _, _, _, _, _, _, _))
      .Times(2)
      .WillRepeatedly([&](IUnknown*, DOUBLE, LONG, VARIANT, VARIANT v, VARIANT, IUnknown**, LONG kind) {
        kinds.push_back(kind);
        passedV.push_back(v.vt);
        return E_ABORT;
      });
  const VARIANT m = rig::VarMissing();
  IDispatch* out = nullptr;
  EXPECT_EQ(E_ABORT,
            early_->AddByDistance(points[0], 1.0, 1, m, rig::VarI4(3), rig::VarBool(false), rig::VarBstr(u"k"), &out));
  EXPECT_EQ(E_ABORT, MemberAnswer(rig::Invoke(dispatch_.Get(), u"AddByDistance", DISPATCH_METHOD,
                                              {rig::VarObject(points[0]), rig::VarR8(1.0), rig::VarI4(1), m,
                                               rig::VarI4(3), rig::VarBool(false), rig::VarBstr(u"k")})));
  EXPECT_EQ((std::vector<LONG>{0, 0}), kinds);
  EXPECT_EQ((std::vector<VARTYPE>{VT_I4, VT_I4}), passedV) << "V was replaced as for kind 24";
}

}  // namespace refgeometry_services
