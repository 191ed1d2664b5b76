// The profiles setter of the extruded, revolved and normal features, end to
// end: the profile members' setter (rig::ExpectProfilesSetter) on each class.
#include "fakes/extruded.h"
#include "fakes/normalfeatures.h"
#include "fakes/revolved.h"
#include "idl/extruded.h"
#include "idl/protrusions.h"
#include "profiles_setter.h"

namespace {

using rig::Mock;

struct SetterExtrudedProtrusion {
  using Own = IExtrudedProtrusionInternal;
  using Automation = IExtrudedProtrusionAuto;
  static constexpr const IID& kDispatch = DIID_ExtrudedProtrusion;
  static constexpr const IID& kVtable = IID_IExtrudedProtrusionAuto;
};
struct SetterExtrudedCutout {
  using Own = IExtrudedCutoutInternal;
  using Automation = IExtrudedCutoutAuto;
  static constexpr const IID& kDispatch = DIID_ExtrudedCutout;
  static constexpr const IID& kVtable = IID_IExtrudedCutoutAuto;
};
struct SetterRevolvedProtrusion {
  using Own = IRevolvedProtrusionInternal;
  using Automation = IRevolvedProtrusionAuto;
  static constexpr const IID& kDispatch = DIID_RevolvedProtrusion;
  static constexpr const IID& kVtable = IID_IRevolvedProtrusionAuto;
};
struct SetterRevolvedCutout {
  using Own = IRevolvedCutoutInternal;
  using Automation = IRevolvedCutoutAuto;
  static constexpr const IID& kDispatch = DIID_RevolvedCutout;
  static constexpr const IID& kVtable = IID_IRevolvedCutoutAuto;
};
struct SetterNormalCutout {
  using Own = INormalCutoutInternal;
  using Automation = INormalCutoutAuto;
  static constexpr const IID& kDispatch = DIID_NormalCutout;
  static constexpr const IID& kVtable = IID_INormalCutoutAuto;
};
using SetterFeatures = testing::Types<SetterExtrudedProtrusion, SetterExtrudedCutout, SetterRevolvedProtrusion,
                                      SetterRevolvedCutout, SetterNormalCutout>;

template <class T>
using SetterHost =
    rig::FakeHostObject<testing::StrictMock<Mock<typename T::Own>>, testing::StrictMock<Mock<IProfileFeatureInternal>>>;

template <class T>
class ProfileFeatures : public rig::FaceTest<SetterHost<T>, typename T::Automation> {
 protected:
  void SetUp() override {
    rig::ServerTest::SetUp();
    feature = this->Open("host feature", T::kDispatch, T::kVtable);
  }
  SetterHost<T>* feature = nullptr;
};
TYPED_TEST_SUITE(ProfileFeatures, SetterFeatures);

TYPED_TEST(ProfileFeatures, ProfilesSetter) {
  auto* first = this->template Make<rig::FakeDispatch>("first profile");
  auto* second = this->template Make<rig::FakeDispatch>("second profile");
  rig::ExpectProfilesSetter(this->early_.Get(), this->dispatch_.Get(), *this->feature, first, second);
  EXPECT_TRUE(this->Reports().empty());
}

}  // namespace
