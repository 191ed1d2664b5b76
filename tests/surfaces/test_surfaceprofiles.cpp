// The profiles setter of the extruded and revolved surfaces, end to end:
// the profile members' setter (rig::ExpectProfilesSetter) on each class.
#include "fakes/surfaces.h"
#include "idl/surfaces.h"
#include "profiles_setter.h"

namespace {

struct ExtrudedSurfaceProfiles {
  using Own = IExtrudedSurfaceInternal;
  using Automation = IExtrudedSurfaceAuto;
  static constexpr const IID& kDispatch = DIID_ExtrudedSurface;
  static constexpr const IID& kVtable = IID_IExtrudedSurfaceAuto;
};
struct RevolvedSurfaceProfiles {
  using Own = IRevolvedSurfaceInternal;
  using Automation = IRevolvedSurfaceAuto;
  static constexpr const IID& kDispatch = DIID_RevolvedSurface;
  static constexpr const IID& kVtable = IID_IRevolvedSurfaceAuto;
};
using ProfileSurfaces = testing::Types<ExtrudedSurfaceProfiles, RevolvedSurfaceProfiles>;

template <class T>
class SurfaceProfiles : public rig::ProfilesSetterTest<T> {};
TYPED_TEST_SUITE(SurfaceProfiles, ProfileSurfaces);

TYPED_TEST(SurfaceProfiles, ProfilesSetter) { this->ExpectSetter(); }

}  // namespace
