// A weldment's extruded cutouts: the collection members and eight adders
// (finite, from-to, through all, finite up to a key point; each for one
// target or a list of targets), all laid out from one table of the host's
// create call. Every failure after the argument checks is reported.
#include "idl/weldment.h"
#include "idl/weldment_face.h"
#include "weldment/WeldCutoutShared.h"

namespace {

// The profile side of the Multi forms, which take none.
constexpr LONG kMultiProfileSide = 1;

// One adder's create call: profiles, targets, extent type, extent side
// (address), profile side, depth (address), key point, key point type, from,
// to (the result follows).
class ExtrudedCutoutCreation : public weldment::MachiningCreation {
 public:
  // The arguments that differ between the adders, set by name. What an adder omits keeps its
  // default, and apart from profileSide, which is passed whatever the extent, the extent's flags
  // decide in PassAll whether the host gets the value or a null or 0.
  struct Values {
    LONG profileSide = kMultiProfileSide;  // the single forms' own
    LONG extentSide = 0;
    DOUBLE depth = 0.0;
    IDispatch* keyPoint = nullptr;
    LONG keyPointType = 0;
    IDispatch* from = nullptr;
    IDispatch* to = nullptr;
  };
  // The further objects are numbered by their place in the FurtherObjects call: from is 0 and to
  // is 1, or the key point is 0, and PassAll fetches them by these numbers. Surfaces are tested
  // first, so an extent with both flags would hold no key point. The base is built before extent_
  // and values_, so the choice has to read the parameters, not the members.
  ExtrudedCutoutCreation(const weldment::MachiningExtent& extent, LONG count, SAFEARRAY** ppProfiles,
                         const weldment::MachiningTargets& targets, const Values& values)
      : MachiningCreation(count, ppProfiles, targets,
                          extent.surfaces   ? weldment::FurtherObjects(values.from, values.to)
                          : extent.keyPoint ? weldment::FurtherObjects(values.keyPoint)
                                            : weldment::FurtherObjects()),
        extent_(extent),
        values_(values) {}

  // The tuple's order is the order of the host's arguments. extentSide and depth go as addresses
  // inside values_, so this object must outlive the host call. With a key point extent Object(0)
  // lands in the key point's place and from and to are null; with surfaces the same index is the
  // from plane.
  auto PassAll() {
    return std::make_tuple(ProfileCount(), Profiles(), TargetCount(), Targets(), extent_.type,
                           extent_.side ? &values_.extentSide : nullptr,
                           values_.profileSide,
                           extent_.depth ? &values_.depth : nullptr, extent_.keyPoint ? Object(0) : nullptr,
                           extent_.keyPoint ? values_.keyPointType : LONG{0}, extent_.surfaces ? Object(0) : nullptr,
                           extent_.surfaces ? Object(1) : nullptr);
  }

 private:
  weldment::MachiningExtent extent_;
  // A copy, so that the addresses PassAll gives out point into this object and not into the
  // adder's temporary.
  Values values_;
};

}  // namespace

// The adders differ only in the extent constant, the target form and the values they name; all of
// them end in Create.
class CDWeldExtrudedCutoutFeatures
    : public AutomationObject<CDWeldExtrudedCutoutFeatures, IWeldExtrudedCutoutFeaturesAuto,
                              WeldmentCollectionMembers> {
  using Values = ExtrudedCutoutCreation::Values;

 public:
  // The braces build an ExtrudedCutoutCreation that lives until the return expression is finished,
  // long enough for Create to move from it.
  STDMETHODIMP AddFinite(LONG count, SAFEARRAY** ppProfiles, IDispatch* target, LONG profileSide, LONG extentSide,
                         DOUBLE depth, IDispatch** ppFeature) override {
    return Create(ppFeature, ZQ_NEW(kUnstatedLine),
                  {weldment::kMachiningFinite, count, ppProfiles, weldment::OneTarget(target),
                   Values{.profileSide = profileSide, .extentSide = extentSide, .depth = depth}});
  }
  // There is no extent side or depth to take, so these stay 0 and 0.0; from and to become further
  // objects 0 and 1.
  STDMETHODIMP AddFromTo(LONG count, SAFEARRAY** ppProfiles, IDispatch* target, LONG profileSide, IDispatch* from,
                         IDispatch* to, IDispatch** ppFeature) override {
    return Create(ppFeature, ZQ_NEW(kUnstatedLine),
                  {weldment::kMachiningFromTo, count, ppProfiles, weldment::OneTarget(target),
                   Values{.profileSide = profileSide, .from = from, .to = to}});
  }
  STDMETHODIMP AddThroughAll(LONG count, SAFEARRAY** ppProfiles, IDispatch* target, LONG profileSide, LONG extentSide,
                             IDispatch** ppFeature) override {
    return Create(ppFeature, ZQ_NEW(kUnstatedLine),
                  {weldment::kMachiningThroughAll, count, ppProfiles, weldment::OneTarget(target),
                   Values{.profileSide = profileSide, .extentSide = extentSide}});
  }
  // keyPoint becomes further object 0, while keyPointType travels beside it as a plain number.
  STDMETHODIMP AddFiniteByKeyPoint(LONG count, SAFEARRAY** ppProfiles, IDispatch* target, LONG profileSide,
                                   LONG extentSide, IDispatch* keyPoint, LONG keyPointType,
                                   IDispatch** ppFeature) override {
    return Create(ppFeature, ZQ_NEW(kUnstatedLine),
                  {weldment::kMachiningByKeyPoint, count, ppProfiles, weldment::OneTarget(target),
                   Values{.profileSide = profileSide, .extentSide = extentSide, .keyPoint = keyPoint,
                          .keyPointType = keyPointType}});
  }
  // With no profileSide parameter the default of 1 reaches the host, and the target count and
  // array go through TargetList in place of OneTarget.
  STDMETHODIMP AddFiniteMulti(LONG count, SAFEARRAY** ppProfiles, LONG targetCount, SAFEARRAY** ppTargets,
                              LONG extentSide, DOUBLE depth, IDispatch** ppFeature) override {
    return Create(ppFeature, ZQ_NEW(kUnstatedLine),
                  {weldment::kMachiningFinite, count, ppProfiles, weldment::TargetList(targetCount, ppTargets),
                   Values{.extentSide = extentSide, .depth = depth}});
  }
  STDMETHODIMP AddFromToMulti(LONG count, SAFEARRAY** ppProfiles, LONG targetCount, SAFEARRAY** ppTargets,
                              IDispatch* from, IDispatch* to, IDispatch** ppFeature) override {
    return Create(ppFeature, ZQ_NEW(kUnstatedLine),
                  {weldment::kMachiningFromTo, count, ppProfiles, weldment::TargetList(targetCount, ppTargets),
                   Values{.from = from, .to = to}});
  }
  // Only the extent side is named, so profileSide stays 1 and depth 0.0.
  STDMETHODIMP AddThroughAllMulti(LONG count, SAFEARRAY** ppProfiles, LONG targetCount, SAFEARRAY** ppTargets,
                                  LONG extentSide, IDispatch** ppFeature) override {
    return Create(ppFeature, ZQ_NEW(kUnstatedLine),
                  {weldment::kMachiningThroughAll, count, ppProfiles, weldment::TargetList(targetCount, ppTargets),
                   Values{.extentSide = extentSide}});
  }
  // The key point and its type have to be named together: a type left out would reach the host as
  // 0.
  STDMETHODIMP AddFiniteByKeyPointMulti(LONG count, SAFEARRAY** ppProfiles, LONG targetCount, SAFEARRAY** ppTargets,
                                        LONG extentSide, IDispatch* keyPoint, LONG keyPointType,
                                        IDispatch** ppFeature) override {
    return Create(ppFeature, ZQ_NEW(kUnstatedLine),
                  {weldment::kMachiningByKeyPoint, count, ppProfiles, weldment::TargetList(targetCount, ppTargets),
                   Values{.extentSide = extentSide, .keyPoint = keyPoint, .keyPointType = keyPointType}});
  }

 private:
  // No address into the creation's values has been taken when it is moved here, since that happens
  // only in PassAll.
  HRESULT Create(IDispatch** ppFeature, const NewObject& how, ExtrudedCutoutCreation&& creation) const {
    return AddNew(&Internal::Create, ppFeature, how.Reporting(AddReports::AfterChecks), std::move(creation));
  }
};
ZQ_OBJECT_MAP_ENTRY(CDWeldExtrudedCutoutFeatures)
