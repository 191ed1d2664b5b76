// The profiles setter of the extruded, revolved and normal features, end to
// end: the profile members' setter (rig::ExpectProfilesSetter) on each class.
#include "fakes/protrusions.h"
#include "idl/protrusions.h"
#include "profiles_setter.h"

namespace {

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
class ProfileFeatures : public rig::ProfilesSetterTest<T> {};
TYPED_TEST_SUITE(ProfileFeatures, SetterFeatures);

TYPED_TEST(ProfileFeatures, ProfilesSetter) { this->ExpectSetter(); }

}  // namespace
