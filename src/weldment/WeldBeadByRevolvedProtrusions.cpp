// A weldment's revolved weld beads: the collection members and two adders
// (finite, finite up to a key point), each handing the host's adder the
// client's count and profiles, the axis and the client's VARIANTs; the key
// point form's second VARIANT is the host's sign of a value not supplied.
// Both take the axis's identity before the profiles are unpacked.
#include "idl/weldment.h"
#include "idl/weldment_face.h"
#include "internal/weldment.h"
#include "weldment/WeldmentShared.h"

namespace {

// The value between the two VARIANTs, and the adder's two last values.
constexpr LONG kRevolvedBeadOne = 1;
constexpr LONG kRevolvedBeadZero = 0;

}  // namespace

class CDWeldBeadByRevolvedProtrusions
    : public AutomationObject<CDWeldBeadByRevolvedProtrusions, IWeldBeadByRevolvedProtrusionsAuto,
                              WeldmentCollectionMembers> {
 public:
  // Every failure reported (a failed allocation, an exception, is not).
  STDMETHODIMP AddFinite(LONG count, SAFEARRAY** ppProfiles, IDispatch* axis, VARIANT first, VARIANT second,
                         IDispatch** ppBead) override {
    return AddNew(&Internal::Add, ppBead, ZQ_NEW(kUnstatedLine).Reporting(AddReports::Every), count,
                  UnpackedProfiles(count, ppProfiles), ResolvedFirst(Identity(axis)), weldment::kFiniteExtent, first,
                  kRevolvedBeadOne, second, weldment::kNoObject, kRevolvedBeadZero, kRevolvedBeadZero,
                  kRevolvedBeadZero);
  }
  // The axis's and the key point's failed queries, the host's adder, a
  // missing bead and its failed IDispatch query reported; the collection's
  // interface and the unpacking not.
  STDMETHODIMP AddFiniteByKeyPoint(LONG count, SAFEARRAY** ppProfiles, IDispatch* axis, IDispatch* keyPoint,
                                   LONG keyPointValue, VARIANT first, IDispatch** ppBead) override {
    const ReportSite site = ZQ_SITE(kUnstatedLine);
    return AddNew(&Internal::Add, ppBead,
                  ZQ_NEW(kUnstatedLine).Reporting(AddReports::Of(AddStep::HostAdd, AddStep::Missing)), count,
                  UnpackedProfiles(count, ppProfiles), ResolvedFirst(Identity(axis, site)),
                  weldment::kFiniteByKeyPointExtent, first, kRevolvedBeadOne, NotSupplied(), Identity(keyPoint, site),
                  keyPointValue, kRevolvedBeadZero, kRevolvedBeadZero);
  }
};
ZQ_OBJECT_MAP_ENTRY(CDWeldBeadByRevolvedProtrusions)
