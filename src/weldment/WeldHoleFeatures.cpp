// A weldment's holes: the collection members and four adders (finite,
// from-to, through all, finite up to a key point), each for a list of targets
// and shaped by a hole-data object. The adders do not use the collection's own
// interface: the host's hole collection answers the extruded cutout
// collection's identifier with a create call of the hole's own order
// (IWeldHoleCreateInternal). Every failure after the argument checks is
// reported.
#include "idl/weldment.h"
#include "idl/weldment_face.h"
#include "weldment/WeldCutoutShared.h"

namespace {

// One adder's create call: profiles, targets, side (address), hole data,
// extent type, depth (address), from, to, key point, key point type (the
// result follows). The surfaces or the key point are asked for their
// identities before the hole data.
class HoleCreation : public weldment::MachiningCreation {
 public:
  struct Values {
    LONG side = 0;
    DOUBLE depth = 0.0;
    IDispatch* from = nullptr;
    IDispatch* to = nullptr;
    IDispatch* keyPoint = nullptr;
    LONG keyPointType = 0;
  };
  HoleCreation(const weldment::MachiningExtent& extent, LONG count, SAFEARRAY** ppProfiles, LONG targetCount,
               SAFEARRAY** ppTargets, IDispatch* holeData, const Values& values)
      : MachiningCreation(count, ppProfiles, weldment::TargetList(targetCount, ppTargets),
                          extent.surfaces   ? weldment::FurtherObjects(values.from, values.to, holeData)
                          : extent.keyPoint ? weldment::FurtherObjects(values.keyPoint, holeData)
                                            : weldment::FurtherObjects(holeData)),
        extent_(extent),
        values_(values),
        holeData_(extent.surfaces ? 2 : extent.keyPoint ? 1 : 0) {}

  auto PassAll() {
    return std::make_tuple(ProfileCount(), Profiles(), TargetCount(), Targets(),
                           extent_.side ? &values_.side : nullptr, Object(holeData_), extent_.type,
                           extent_.depth ? &values_.depth : nullptr, extent_.surfaces ? Object(0) : nullptr,
                           extent_.surfaces ? Object(1) : nullptr, extent_.keyPoint ? Object(0) : nullptr,
                           extent_.keyPoint ? values_.keyPointType : LONG{0});
  }

 private:
  weldment::MachiningExtent extent_;
  Values values_;
  std::size_t holeData_;  // the hole data's place among the further objects
};

}  // namespace

class CDWeldHoleFeatures
    : public AutomationObject<CDWeldHoleFeatures, IWeldHoleFeaturesAuto, WeldmentCollectionMembers> {
  using Values = HoleCreation::Values;

 public:
  STDMETHODIMP AddFinite(LONG count, SAFEARRAY** ppProfiles, LONG targetCount, SAFEARRAY** ppTargets, LONG side,
                         DOUBLE depth, IDispatch* holeData, IDispatch** ppHole) override {
    return Create(ppHole, ZQ_NEW(kUnstatedLine),
                  {weldment::kMachiningFinite, count, ppProfiles, targetCount, ppTargets, holeData,
                   Values{.side = side, .depth = depth}});
  }
  STDMETHODIMP AddFromTo(LONG count, SAFEARRAY** ppProfiles, LONG targetCount, SAFEARRAY** ppTargets, IDispatch* from,
                         IDispatch* to, IDispatch* holeData, IDispatch** ppHole) override {
    return Create(ppHole, ZQ_NEW(kUnstatedLine),
                  {weldment::kMachiningFromTo, count, ppProfiles, targetCount, ppTargets, holeData,
                   Values{.from = from, .to = to}});
  }
  STDMETHODIMP AddThroughAll(LONG count, SAFEARRAY** ppProfiles, LONG targetCount, SAFEARRAY** ppTargets, LONG side,
                             IDispatch* holeData, IDispatch** ppHole) override {
    return Create(ppHole, ZQ_NEW(kUnstatedLine),
                  {weldment::kMachiningThroughAll, count, ppProfiles, targetCount, ppTargets, holeData,
                   Values{.side = side}});
  }
  STDMETHODIMP AddFiniteByKeyPoint(LONG count, SAFEARRAY** ppProfiles, LONG targetCount, SAFEARRAY** ppTargets,
                                   LONG side, IDispatch* keyPoint, LONG keyPointType, IDispatch* holeData,
                                   IDispatch** ppHole) override {
    return Create(ppHole, ZQ_NEW(kUnstatedLine),
                  {weldment::kMachiningByKeyPoint, count, ppProfiles, targetCount, ppTargets, holeData,
                   Values{.side = side, .keyPoint = keyPoint, .keyPointType = keyPointType}});
  }

 private:
  HRESULT Create(IDispatch** ppHole, const NewObject& how, HoleCreation&& creation) const {
    return AddNew(&IWeldHoleCreateInternal::Create, ppHole, how.Reporting(AddReports::AfterChecks),
                  std::move(creation));
  }
};
ZQ_OBJECT_MAP_ENTRY(CDWeldHoleFeatures)
