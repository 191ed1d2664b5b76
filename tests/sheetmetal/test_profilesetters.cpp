// The profiles setter of the sheet-metal features, end to end: the profile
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
struct ContourFlangeProfiles {
  using Own = IContourFlangeInternal;
  using Automation = IContourFlangeAuto;
  static constexpr const IID& kDispatch = DIID_ContourFlange;
  static constexpr const IID& kVtable = IID_IContourFlangeAuto;
};
struct TabProfiles {
  using Own = ITabInternal;
  using Automation = ITabAuto;
  static constexpr const IID& kDispatch = DIID_Tab;
  static constexpr const IID& kVtable = IID_ITabAuto;
};
struct BeadProfiles {
  using Own = IBeadInternal;
  using Automation = IBeadAuto;
  static constexpr const IID& kDispatch = DIID_Bead;
  static constexpr const IID& kVtable = IID_IBeadAuto;
};
struct DimpleProfiles {
  using Own = IDimpleInternal;
  using Automation = IDimpleAuto;
  static constexpr const IID& kDispatch = DIID_Dimple;
  static constexpr const IID& kVtable = IID_IDimpleAuto;
};
struct DrawnCutoutProfiles {
  using Own = IDrawnCutoutInternal;
  using Automation = IDrawnCutoutAuto;
  static constexpr const IID& kDispatch = DIID_DrawnCutout;
  static constexpr const IID& kVtable = IID_IDrawnCutoutAuto;
};
struct JogProfiles {
  using Own = IJogInternal;
  using Automation = IJogAuto;
  static constexpr const IID& kDispatch = DIID_Jog;
  static constexpr const IID& kVtable = IID_IJogAuto;
};
struct LouverProfiles {
  using Own = ILouverInternal;
  using Automation = ILouverAuto;
  static constexpr const IID& kDispatch = DIID_Louver;
  static constexpr const IID& kVtable = IID_ILouverAuto;
};
using SheetMetalProfileFeatures =
    testing::Types<FlangeProfiles, BendProfiles, ContourFlangeProfiles, TabProfiles, BeadProfiles, DimpleProfiles,
                   DrawnCutoutProfiles, JogProfiles, LouverProfiles>;

template <class T>
class SheetMetalProfiles : public rig::ProfilesSetterTest<T> {};
TYPED_TEST_SUITE(SheetMetalProfiles, SheetMetalProfileFeatures);

TYPED_TEST(SheetMetalProfiles, ProfilesSetter) { this->ExpectSetter(); }

}  // namespace
