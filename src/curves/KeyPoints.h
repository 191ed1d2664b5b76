// The key-point reference of one point of a curve: the key point of a kind
// (1, 2, 4 or 32) of a client's object, made by BuildKeyPointReferences over
// the host object behind it. The key-point curves replace their points with
// it; the projected curves project it.
#pragma once

#include "framework/Adapters.h"

namespace curves {

// A used point needs its object (null: E_INVALIDARG before any host call);
// the host object behind it (its failure reported at the site, none:
// E_POINTER), then its reference (a failure unreported). A point that is not
// used (given by its coordinates alone) looks at nothing and passes null.
class KeyPointOf : public adapt::Adapter {
 public:
  KeyPointOf(IDispatch* object, LONG kind, const ReportSite& site = ReportSite{}, bool used = true)
      : host_(object, site), kind_(kind), used_(used) {}
  HRESULT Check() const { return used_ ? host_.Check() : S_OK; }
  HRESULT Resolve();
  IUnknown* Pass() { return reference_.size() ? reference_[0] : nullptr; }

 private:
  adapt::HostObject host_;
  LONG kind_;
  bool used_;
  OwnedList reference_;
};

}  // namespace curves
