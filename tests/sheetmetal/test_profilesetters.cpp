// The profiles setter of the flange, the bend and the louver, end to end: the profile
// members' setter (rig::ExpectProfilesSetter) on each class.
#include "fakes/sheetmetal.h"
#include "idl/sheetmetal.h"
#include "profiles_setter.h"

namespace {

struct FlangeProfiles {
  using Own = IFlangeInternal;
  using Automation = IFlangeAuto;
  static constexpr const IID& kDispatch = DIID_Flange;
  static constexpr const IID& kVtable = IID_IFlangeAuto;
};
struct BendProfiles {
  using Own = IBendInternal;
  using Automation = IBendAuto;
  static constexpr const IID& kDispatch = DIID_Bend;
  static constexpr const IID& kVtable = IID_IBendAuto;
};
struct LouverProfiles {
  using Own = ILouverInternal;
  using Automation = ILouverAuto;
  static constexpr const IID& kDispatch = DIID_Louver;
  static constexpr const IID& kVtable = IID_ILouverAuto;
};
using SheetMetalProfileFeatures = testing::Types<FlangeProfiles, BendProfiles, LouverProfiles>;

template <class T>
class SheetMetalProfiles : public rig::ProfilesSetterTest<T> {};
TYPED_TEST_SUITE(SheetMetalProfiles, SheetMetalProfileFeatures);

TYPED_TEST(SheetMetalProfiles, ProfilesSetter) { this->ExpectSetter(); }

}  // namespace
