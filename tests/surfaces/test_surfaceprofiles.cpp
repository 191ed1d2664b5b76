// The profiles setter of the extruded and revolved surfaces, end to end:
// the profile members' setter (rig::ExpectProfilesSetter) on each class.
#include "fakes/surfaces.h"
#include "idl/surfaces.h"
#include "profiles_setter.h"

namespace {

using rig::Mock;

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
using ProfileSurfaceHost = rig::FakeHostObject<testing::StrictMock<Mock<typename T::Own>>,
                                               testing::StrictMock<Mock<IProfileFeatureInternal>>>;

template <class T>
class SurfaceProfiles : public rig::FaceTest<ProfileSurfaceHost<T>, typename T::Automation> {
 protected:
  void SetUp() override {
    rig::ServerTest::SetUp();
    surface = this->Open("host surface", T::kDispatch, T::kVtable);
  }
  ProfileSurfaceHost<T>* surface = nullptr;
};
TYPED_TEST_SUITE(SurfaceProfiles, ProfileSurfaces);

TYPED_TEST(SurfaceProfiles, ProfilesSetter) {
  auto* first = this->template Make<rig::FakeDispatch>("first profile");
  auto* second = this->template Make<rig::FakeDispatch>("second profile");
  rig::ExpectProfilesSetter(this->early_.Get(), this->dispatch_.Get(), *this->surface, first, second);
  EXPECT_TRUE(this->Reports().empty());
}

}  // namespace
