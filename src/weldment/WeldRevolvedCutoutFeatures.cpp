// A weldment's revolved cutouts: the collection members and four adders
// (through an angle, finite up to a key point; each for one target or a list
// of targets), all laid out from one table of the host's create call. An
// extent side left out is 3; an angle left out is the full turn (2 pi, type
// 17, side 3). Every failure after the argument checks is reported.
#include <numbers>

#include "idl/weldment.h"
#include "idl/weldment_face.h"
#include "weldment/WeldCutoutShared.h"

namespace {

constexpr LONG kRevolvedThroughAngle = 13;
constexpr LONG kRevolvedFullTurn = 17;
constexpr LONG kRevolvedByKeyPoint = 72;
constexpr LONG kRevolvedDefaultSide = 3;
constexpr DOUBLE kRevolvedFullAngle = 2 * std::numbers::pi;
// The profile side of the Multi forms, which take none.
constexpr LONG kRevolvedMultiProfileSide = 1;

// One adder's create call: profiles, targets, axis, extent type, extent side,
// profile side, angle (address, or null), key point, key-point value and two
// zeros (the result follows). After the lists the optional values are
// converted: the angle first, then the side; an angle left out is the full
// turn and leaves the side VARIANT unread.
class RevolvedCutoutCreation : public weldment::MachiningCreation {
 public:
  // A finite adder's angle and side.
  RevolvedCutoutCreation(LONG count, SAFEARRAY** ppProfiles, const weldment::MachiningTargets& targets,
                         IDispatch* axis, LONG profileSide, const VARIANT& side, const VARIANT& angle)
      : MachiningCreation(count, ppProfiles, targets, weldment::FurtherObjects(axis)),
        profileSide_(profileSide),
        sideGiven_(side),
        angleGiven_(angle),
        finite_(true) {}
  // A key-point adder's key point, its value and side.
  RevolvedCutoutCreation(LONG count, SAFEARRAY** ppProfiles, const weldment::MachiningTargets& targets,
                         IDispatch* axis, IDispatch* keyPoint, LONG keyPointValue, LONG profileSide,
                         const VARIANT& side)
      : MachiningCreation(count, ppProfiles, targets, weldment::FurtherObjects(axis, keyPoint)),
        profileSide_(profileSide),
        sideGiven_(side),
        angleGiven_(side),
        keyPointValue_(keyPointValue),
        finite_(false) {}

  HRESULT Resolve() {
    RETURN_IF_FAILED(MachiningCreation::Resolve());
    if (!finite_) {
      type_ = kRevolvedByKeyPoint;
      return ResolveSide();
    }
    if (IsVariantMissing(angleGiven_)) {
      type_ = kRevolvedFullTurn;
      side_ = kRevolvedDefaultSide;
      angle_ = kRevolvedFullAngle;
      return S_OK;
    }
    type_ = kRevolvedThroughAngle;
    OptionalDouble angle(angleGiven_, kRevolvedFullAngle);
    RETURN_IF_FAILED(angle.Resolve());
    angle_ = angle.Pass();
    return ResolveSide();
  }

  auto PassAll() {
    return std::make_tuple(ProfileCount(), Profiles(), TargetCount(), Targets(), Object(0), type_, side_,
                           profileSide_, finite_ ? &angle_ : nullptr,
                           finite_ ? nullptr : Object(1), keyPointValue_, LONG{0}, LONG{0});
  }

 private:
  HRESULT ResolveSide() {
    OptionalLong side(sideGiven_, kRevolvedDefaultSide);
    RETURN_IF_FAILED(side.Resolve());
    side_ = side.Pass();
    return S_OK;
  }

  LONG profileSide_;
  VARIANT sideGiven_;
  VARIANT angleGiven_;
  LONG keyPointValue_ = 0;
  bool finite_;
  LONG type_ = kRevolvedThroughAngle;
  LONG side_ = kRevolvedDefaultSide;
  DOUBLE angle_ = kRevolvedFullAngle;
};

}  // namespace

class CDWeldRevolvedCutoutFeatures
    : public AutomationObject<CDWeldRevolvedCutoutFeatures, IWeldRevolvedCutoutFeaturesAuto,
                              WeldmentCollectionMembers> {
 public:
  STDMETHODIMP AddFinite(LONG count, SAFEARRAY** ppProfiles, IDispatch* target, IDispatch* axis, LONG profileSide,
                         VARIANT side, VARIANT angle, IDispatch** ppFeature) override {
    return Create(ppFeature, ZQ_NEW(kUnstatedLine),
                  {count, ppProfiles, weldment::OneTarget(target), axis, profileSide, side, angle});
  }
  STDMETHODIMP AddFiniteByKeyPoint(LONG count, SAFEARRAY** ppProfiles, IDispatch* target, IDispatch* axis,
                                   IDispatch* keyPoint, LONG keyPointValue, LONG profileSide, VARIANT side,
                                   IDispatch** ppFeature) override {
    return Create(ppFeature, ZQ_NEW(kUnstatedLine),
                  {count, ppProfiles, weldment::OneTarget(target), axis, keyPoint, keyPointValue, profileSide, side});
  }
  STDMETHODIMP AddFiniteMulti(LONG count, SAFEARRAY** ppProfiles, LONG targetCount, SAFEARRAY** ppTargets,
                              IDispatch* axis, VARIANT side, VARIANT angle, IDispatch** ppFeature) override {
    return Create(ppFeature, ZQ_NEW(kUnstatedLine),
                  {count, ppProfiles, weldment::TargetList(targetCount, ppTargets), axis, kRevolvedMultiProfileSide,
                   side, angle});
  }
  STDMETHODIMP AddFiniteByKeyPointMulti(LONG count, SAFEARRAY** ppProfiles, LONG targetCount, SAFEARRAY** ppTargets,
                                        IDispatch* axis, IDispatch* keyPoint, LONG keyPointValue, VARIANT side,
                                        IDispatch** ppFeature) override {
    return Create(ppFeature, ZQ_NEW(kUnstatedLine),
                  {count, ppProfiles, weldment::TargetList(targetCount, ppTargets), axis, keyPoint, keyPointValue,
                   kRevolvedMultiProfileSide, side});
  }

 private:
  HRESULT Create(IDispatch** ppFeature, const NewObject& how, RevolvedCutoutCreation&& creation) const {
    return AddNew(&Internal::Create, ppFeature, how.Reporting(AddReports::AfterChecks), std::move(creation));
  }
};
ZQ_OBJECT_MAP_ENTRY(CDWeldRevolvedCutoutFeatures)
