// The profiles setter of the extruded, revolved and normal features, end to
// end: the profile members' setter (rig::ExpectProfilesSetter) on each class.
#include "fakes/protrusions.h"
#include "idl/protrusions.h"
#include "profiles_setter.h"

namespace {

struct SetterExtrudedProtrusion {
  ZQ_CLASS_TYPES(ExtrudedProtrusion);
};
struct SetterExtrudedCutout {
  ZQ_CLASS_TYPES(ExtrudedCutout);
};
struct SetterRevolvedProtrusion {
  ZQ_CLASS_TYPES(RevolvedProtrusion);
};
struct SetterRevolvedCutout {
  ZQ_CLASS_TYPES(RevolvedCutout);
};
struct SetterNormalCutout {
  ZQ_CLASS_TYPES(NormalCutout);
};
using SetterFeatures = testing::Types<SetterExtrudedProtrusion, SetterExtrudedCutout, SetterRevolvedProtrusion,
                                      SetterRevolvedCutout, SetterNormalCutout>;

template <class T>
class ProfileFeatures : public rig::ProfilesSetterTest<T> {};
TYPED_TEST_SUITE(ProfileFeatures, SetterFeatures);

TYPED_TEST(ProfileFeatures, ProfilesSetter) { this->ExpectSetter(); }

}  // namespace
