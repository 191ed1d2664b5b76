// The profiles setter of the sheet-metal features, end to end: the profile
// members' setter (rig::ExpectProfilesSetter) on each class.
#include "fakes/sheetmetal.h"
#include "idl/sheetmetal.h"
#include "profiles_setter.h"

namespace {

// A row struct like this holds only what ZQ_CLASS_TYPES declares for its class; a new one runs no
// test until SheetMetalProfileFeatures lists it too.
struct FlangeProfiles {
  ZQ_CLASS_TYPES(Flange);
};
struct BendProfiles {
  ZQ_CLASS_TYPES(Bend);
};
struct ContourFlangeProfiles {
  ZQ_CLASS_TYPES(ContourFlange);
};
struct TabProfiles {
  ZQ_CLASS_TYPES(Tab);
};
struct BeadProfiles {
  ZQ_CLASS_TYPES(Bead);
};
struct DimpleProfiles {
  ZQ_CLASS_TYPES(Dimple);
};
struct DrawnCutoutProfiles {
  ZQ_CLASS_TYPES(DrawnCutout);
};
struct JogProfiles {
  ZQ_CLASS_TYPES(Jog);
};
struct LouverProfiles {
  ZQ_CLASS_TYPES(Louver);
};
using SheetMetalProfileFeatures =
    testing::Types<FlangeProfiles, BendProfiles, ContourFlangeProfiles, TabProfiles, BeadProfiles, DimpleProfiles,
                   DrawnCutoutProfiles, JogProfiles, LouverProfiles>;

// Adds nothing to its base, but gives these tests a suite name of their own.
template <class T>
class SheetMetalProfiles : public rig::ProfilesSetterTest<T> {};
TYPED_TEST_SUITE(SheetMetalProfiles, SheetMetalProfileFeatures);

// The slot table of the tab cites this test as SheetMetalProfiles.ProfilesSetter, so a rename must
// change that string too. The base depends on the type parameter, hence the this->.
TYPED_TEST(SheetMetalProfiles, ProfilesSetter) { this->ExpectSetter(); }

}  // namespace
