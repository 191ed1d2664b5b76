// What the weld extruded and revolved cutouts and the weld holes share (the
// weldment's machining features made from profiles): the members over their
// own profile slots and the faces of the occurrence an object stands for, and
// the core of their adders' create calls.
//
// A feature class stacks WeldmentMachiningMembers and WeldCutoutMembers (its
// own interface's GetProfiles and SetProfiles are the profile slots):
//
//   class CDWeldHoleFeature : public AutomationObject<CDWeldHoleFeature, IWeldHoleFeatureAuto,
//                                                     WeldmentMachiningMembers, WeldCutoutMembers, SettingsMembers> {
//     ...
//   };
//
// A collection's adder hands AddNew one MachiningCreation (of its own kind,
// which lays out the create call's parameters from one row of the class's
// table).
#pragma once

#include <array>
#include <cstddef>

#include "framework/Adapters.h"
#include "framework/blocks/ProfileMembers.h"
#include "framework/FeatureUtilities.h"
#include "framework/ObjectConversion.h"
#include "internal/proxies.h"
#include "internal/weldment.h"
#include "weldment/WeldmentShared.h"

// The host's weld hole collection answers the extruded cutout collection's
// identifier with a create call of its own order.
ZQ_DECLARE_IID(IWeldHoleCreateInternal, IID_IWeldExtrudedCutoutFeaturesInternal);

namespace weldment {

// The extent of an extruded cutout's or a hole's adder: the host's extent
// type and what the create call passes beside the profiles and targets: the
// side and the depth (by address; else null), the from and to surfaces, or a
// key point with its type.
struct MachiningExtent {
  LONG type;
  bool side;
  bool depth;
  bool surfaces;
  bool keyPoint;
};
inline constexpr MachiningExtent kMachiningFinite{kFiniteExtent, true, true, false, false};
inline constexpr MachiningExtent kMachiningFromTo{kFromToExtent, false, false, true, false};
inline constexpr MachiningExtent kMachiningThroughAll{kThroughAllExtent, true, false, false, false};
inline constexpr MachiningExtent kMachiningByKeyPoint{kFiniteByKeyPointExtent, true, false, false, true};

// The targets of a machining adder: a single form's one object (its
// identity handed to the host as a list of one) or a Multi form's count and
// list.
struct MachiningTargets {
  IDispatch* target = nullptr;
  LONG count = 1;
  SAFEARRAY** list = nullptr;
  bool multi = false;
};
inline MachiningTargets OneTarget(IDispatch* target) { return {target, 1, nullptr, false}; }
inline MachiningTargets TargetList(LONG count, SAFEARRAY** list) { return {nullptr, count, list, true}; }

// The further objects of an adder (surfaces, key point, axis, hole data), in
// the order their identities are asked for.
struct MachiningObjects {
  static constexpr std::size_t kMost = 3;
  std::array<IDispatch*, kMost> items{};
  std::size_t count = 0;
};
template <class... O>
MachiningObjects FurtherObjects(O*... objects) {
  static_assert(sizeof...(O) <= MachiningObjects::kMost);
  return {{objects...}, sizeof...(O)};
}

// The arguments every machining adder converts before its create call (an
// adapter of the Add form, the base of each collection's own): checked before
// any host call (a null target, a count of 0 or one its array does not hold,
// a null array pointer, a null further object: E_INVALIDARG), then resolved in
// this order: the single target's identity, the further objects' identities
// in the order given, the profiles unpacked, the target list unpacked (a null
// target in it: E_INVALIDARG). Everything is released when the member
// returns. A derived class gives PassAll(), the create call's parameters.
class MachiningCreation : public adapt::Adapter {
 public:
  MachiningCreation(LONG profileCount, SAFEARRAY** ppProfiles, const MachiningTargets& targets,
                    const MachiningObjects& objects);
  HRESULT Check() const;
  HRESULT Resolve();

 protected:
  bool Multi() const { return targets_.multi; }
  LONG ProfileCount() const { return profileCount_; }
  IUnknown** Profiles() { return profiles_.Pass(); }
  LONG TargetCount() const { return targets_.count; }
  IUnknown** Targets() { return Multi() ? targetList_.Pass() : &target_; }
  // The identity of the n-th further object (null before Resolve).
  IUnknown* Object(std::size_t n) const { return identities_[n].Get(); }

 private:
  LONG profileCount_;
  UnpackedProfiles profiles_;
  MachiningTargets targets_;
  ClientObjectList targetList_;
  ComPtr<IUnknown> targetIdentity_;
  IUnknown* target_ = nullptr;  // targetIdentity_'s, for the list of one
  MachiningObjects objects_;
  std::array<ComPtr<IUnknown>, MachiningObjects::kMost> identities_;
};

}  // namespace weldment

// The members the machining features made from profiles share: their
// profiles at their own interface's GetProfiles (handed out as the client's
// count and array) and SetProfiles (handed the client's count and the
// client's array as it is: a count below 1 or an array that does not hold it
// is E_INVALIDARG before any host call) and the caps and side faces of the
// occurrence an object stands for (the framework's routines, unreported).
template <class Class, class Base>
class WeldCutoutMembers : public WeldProfileReading<Class, Base> {
 public:
  STDMETHODIMP SetProfiles(LONG count, SAFEARRAY** ppProfiles) {
    if (count < 1) return E_INVALIDARG;
    return this->Forward(&Class::Internal::SetProfiles, count, ClientProfiles(count, ppProfiles));
  }
  STDMETHODIMP get_OccurrenceTopCaps(IDispatch* occurrence, IDispatch** ppFaces) {
    return RunOnOuter(this->Self(), occurrence && ppFaces, GetOccurrenceFeatureTopCaps, occurrence, ppFaces);
  }
  STDMETHODIMP get_OccurrenceBottomCaps(IDispatch* occurrence, IDispatch** ppFaces) {
    return RunOnOuter(this->Self(), occurrence && ppFaces, GetOccurrenceFeatureBottomCaps, occurrence, ppFaces);
  }
  STDMETHODIMP get_OccurrenceSideFaces(IDispatch* occurrence, IDispatch** ppFaces) {
    return RunOnOuter(this->Self(), occurrence && ppFaces, GetOccurrenceFeatureSideFaces, occurrence, ppFaces);
  }
};
