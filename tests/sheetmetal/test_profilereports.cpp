// The profile pair of the sheet-metal features, end to end: which class
// reports the failure of its profile getter (the host's profile refuses
// IDispatch) and of its profile setter (the client's object refuses IUnknown).
// Every class returns the failure as it came, early- and late-bound, without
// asking the host to change the profile; a class that reports does so once
// per call under the member's name, the others not at all.
#include "fakes/sheetmetal.h"
#include "hostfake.h"
#include "idl/sheetmetal.h"
#include "profiles_setter.h"

namespace {

using testing::_;

// Name: the class (CDName::INameAutoImp); Path: its source path; Getter and
// Setter: whether get_Profile and put_Profile report.
#define ZQ_PROFILE_REPORTS(Name, Path, Getter, Setter)                                     \
  struct Name##ProfileReports {                                                            \
    ZQ_CLASS_TYPES(Name);                                                                  \
    static constexpr const char* kPath = Path;                                             \
    static constexpr const char* kImplementation = "CD" #Name "::I" #Name "AutoImp";     \
    static constexpr bool kGetterReports = Getter;                                         \
    static constexpr bool kSetterReports = Setter;                                         \
  }

ZQ_PROFILE_REPORTS(Flange, ".\\src\\Cdflange", false, false);
ZQ_PROFILE_REPORTS(Bend, ".\\src\\Cdinbend", true, true);
ZQ_PROFILE_REPORTS(ContourFlange, ".\\src\\Cdcflang", true, true);
ZQ_PROFILE_REPORTS(Tab, ".\\src\\Cdtab", true, true);
ZQ_PROFILE_REPORTS(Bead, ".\\src\\CDBEAD", true, true);
ZQ_PROFILE_REPORTS(Dimple, ".\\src\\Cddimple", true, false);
ZQ_PROFILE_REPORTS(DrawnCutout, ".\\src\\Cddracut", true, true);
ZQ_PROFILE_REPORTS(Jog, ".\\src\\Cdjogtab", false, false);
ZQ_PROFILE_REPORTS(Louver, ".\\src\\Cdlouver", true, true);
#undef ZQ_PROFILE_REPORTS

using SheetMetalProfileClasses =
    testing::Types<FlangeProfileReports, BendProfileReports, ContourFlangeProfileReports, TabProfileReports,
                   BeadProfileReports, DimpleProfileReports, DrawnCutoutProfileReports, JogProfileReports,
                   LouverProfileReports>;

template <class T>
class SheetMetalProfileReports : public rig::ProfilesSetterTest<T> {
 protected:
  // One report of E_NOINTERFACE under the member, or none; the journal is
  // cleared for the next call.
  void ExpectReport(bool reports, const char* member) {
    rig::ExpectMemberReport(E_NOINTERFACE, reports ? rig::kReportsWithoutLine : 0, T::kPath, T::kImplementation,
                            member);
    host::ClearErrorJournal();
  }
};
TYPED_TEST_SUITE(SheetMetalProfileReports, SheetMetalProfileClasses);

TYPED_TEST(SheetMetalProfileReports, RefusedProfile) {
  auto* profile = this->template Make<rig::RefusingObject>("host profile without IDispatch");
  EXPECT_CALL(*this->feature, GetProfile(_)).Times(2).WillRepeatedly(rig::GiveObject(profile));
  IDispatch* got = nullptr;
  EXPECT_EQ(E_NOINTERFACE, this->early_->get_Profile(&got));
  EXPECT_EQ(nullptr, got);
  this->ExpectReport(TypeParam::kGetterReports, "get_Profile");
  rig::LateCall read = rig::Invoke(this->dispatch_.Get(), u"Profile", DISPATCH_PROPERTYGET);
  EXPECT_EQ(DISP_E_EXCEPTION, read.hr);
  EXPECT_EQ(E_NOINTERFACE, read.scode);
  this->ExpectReport(TypeParam::kGetterReports, "get_Profile");

  // The host's SetProfile is not expected: the refusal ends the setter first.
  auto* refusing = this->template Make<rig::RefusingDispatch>("client profile without interfaces");
  EXPECT_EQ(E_NOINTERFACE, this->early_->put_Profile(refusing));
  this->ExpectReport(TypeParam::kSetterReports, "put_Profile");
  VARIANT value;
  VariantInit(&value);
  value.vt = VT_DISPATCH;
  value.pdispVal = refusing;
  rig::LateCall written = rig::Invoke(this->dispatch_.Get(), u"Profile", DISPATCH_PROPERTYPUT, {value});
  EXPECT_EQ(DISP_E_EXCEPTION, written.hr);
  EXPECT_EQ(E_NOINTERFACE, written.scode);
  this->ExpectReport(TypeParam::kSetterReports, "put_Profile");
}

}  // namespace
