// The profiles setter of the extruded and revolved surfaces, end to end:
// the profile members' setter (rig::ExpectProfilesSetter) on each class.
#include "fakes/surfaces.h"
#include "idl/surfaces.h"
#include "profiles_setter.h"

namespace {

struct ExtrudedSurfaceProfiles {
  ZQ_CLASS_TYPES(ExtrudedSurface);
};
struct RevolvedSurfaceProfiles {
  ZQ_CLASS_TYPES(RevolvedSurface);
};
using ProfileSurfaces = testing::Types<ExtrudedSurfaceProfiles, RevolvedSurfaceProfiles>;

template <class T>
class SurfaceProfiles : public rig::ProfilesSetterTest<T> {};
TYPED_TEST_SUITE(SurfaceProfiles, ProfileSurfaces);

TYPED_TEST(SurfaceProfiles, ProfilesSetter) { this->ExpectSetter(); }

}  // namespace
