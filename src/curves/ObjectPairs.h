// What the intersection curves and points and the cross curves share: their
// items' form of the common feature members, and the collections' way of
// handing the host two client objects.
#pragma once

#include "framework/Adapters.h"
#include "framework/blocks/ConstructionMembers.h"
#include "ole/comptr.h"

namespace curves {

// The construction form in which only the application and the suppress
// variable report: the parent, faces, faces by ray and Reorder return their
// failures unreported.
inline constexpr FeatureOptions kQuietConstructionFeature =
    WithField(kConstructionFeature, &FeatureOptions::reports, kQuietLookups);

// An object (or null) lent to the host in a VARIANT of VT_UNKNOWN that holds
// no reference of its own.
inline VARIANT LentUnknown(IUnknown* object) {
  VARIANT lent;
  VariantInit(&lent);
  lent.vt = VT_UNKNOWN;
  lent.punkVal = object;
  return lent;
}

// A client's object as the host object behind it, else its own IUnknown
// (nothing reported; a null object is E_INVALIDARG before any host call),
// lent to the host as above.
class LentHostObject : public adapt::HostObjectOrSelf {
 public:
  explicit LentHostObject(IDispatch* object) : HostObjectOrSelf(object) {}
  VARIANT Pass() const { return LentUnknown(value_.Get()); }
};

// Where a client's object without a host object behind it goes: its own
// IUnknown stands in (its failed query reported at the site), or the
// conversion's failure ends the member unreported.
enum class WithoutHostObject { OwnIUnknown, Fail };

// The same object inside a new one-element array of VT_DISPATCH (lower bound
// 0, the element holding its own reference), lent in a VARIANT of
// VT_ARRAY | VT_DISPATCH; the array goes when the member returns. An array
// that cannot be made is E_OUTOFMEMORY, before the host is asked.
class LentHostObjectArray : public adapt::HostObjectOrSelf {
 public:
  explicit LentHostObjectArray(IDispatch* object, const ReportSite& site = ReportSite{},
                               WithoutHostObject without = WithoutHostObject::OwnIUnknown)
      : HostObjectOrSelf(object, site), without_(without) {}
  HRESULT Resolve();
  VARIANT Pass() const {
    VARIANT lent;
    VariantInit(&lent);
    lent.vt = VT_ARRAY | VT_DISPATCH;
    lent.parray = array_.Get();
    return lent;
  }

 private:
  WithoutHostObject without_;
  SafeArrayPtr array_;
};

}  // namespace curves
