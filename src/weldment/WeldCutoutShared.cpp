/*
 * Validates a machining adder's arguments, then converts them into the pointers a derived class's
 * PassAll() lays out; Check has to succeed before Resolve, which tests no pointer itself.
 */
#include "weldment/WeldCutoutShared.h"

namespace weldment {

MachiningCreation::MachiningCreation(LONG profileCount, SAFEARRAY** ppProfiles, const MachiningTargets& targets,
                                     const MachiningObjects& objects)
    : profileCount_(profileCount),
      profiles_(profileCount, ppProfiles),
      targets_(targets),
      targetList_(targets.multi ? targets.count : 0, targets.list, kZeroNeedsNoArray),
      objects_(objects) {}

HRESULT MachiningCreation::Check() const {
  // The single form leaves targetList_, built with a count of 0, unchecked and unresolved.
  if (Multi()) {
    if (targets_.count == 0 || !targets_.list) return E_INVALIDARG;
    RETURN_IF_FAILED(targetList_.Check());
  } else if (!targets_.target) {
    return E_INVALIDARG;
  }
  if (profileCount_ == 0) return E_INVALIDARG;
  RETURN_IF_FAILED(profiles_.Check());
  for (std::size_t i = 0; i < objects_.count; ++i)
    if (!objects_.items[i]) return E_INVALIDARG;
  return S_OK;
}

HRESULT MachiningCreation::Resolve() {
  if (!Multi()) {
    RETURN_IF_FAILED(IdentityOf(targets_.target, &targetIdentity_, ReportSite{}));
    // Borrowed without a reference of its own: targetIdentity_ keeps it alive while Targets()
    // hands out the address of target_.
    target_ = targetIdentity_.Get();
  }
  // Item i fills identities_[i], so Object(0) is the first object given.
  for (std::size_t i = 0; i < objects_.count; ++i)
    RETURN_IF_FAILED(IdentityOf(objects_.items[i], &identities_[i], ReportSite{}));
  RETURN_IF_FAILED(profiles_.Resolve());
  return Multi() ? targetList_.Resolve() : S_OK;
}

}  // namespace weldment
