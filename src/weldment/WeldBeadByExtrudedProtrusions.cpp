// A weldment's extruded weld beads: the collection members and three adders
// (finite, from a plane to a plane, finite up to a key point), each handing
// the host's adder its profiles with 1 as the first value whatever the
// client's count. Every failure after the argument checks is reported.
#include "idl/weldment.h"
#include "idl/weldment_face.h"
#include "internal/weldment.h"
#include "weldment/WeldmentShared.h"

namespace {

// The extent kinds of the host's adder.
constexpr LONG kBeadFinite = 13;
constexpr LONG kBeadFromTo = 15;
constexpr LONG kBeadFiniteByKeyPoint = 72;
// The adder's first value, whatever the number of profiles.
constexpr LONG kExtrudedBeadFirst = 1;
constexpr IUnknown* kNoObject = nullptr;

}  // namespace

class CDWeldBeadByExtrudedProtrusions
    : public AutomationObject<CDWeldBeadByExtrudedProtrusions, IWeldBeadByExtrudedProtrusionsAuto,
                              WeldmentCollectionMembers> {
  using Beads = IWeldBeadByExtrudedProtrusionsInternal;

 public:
  STDMETHODIMP AddFinite(LONG count, SAFEARRAY** ppProfiles, LONG value, DOUBLE extent, IDispatch** ppBead) override {
    return AddNew(&Beads::Add, ppBead, ZQ_NEW(kUnstatedLine).Reporting(AddReports::AfterChecks), kExtrudedBeadFirst,
                  UnpackedProfiles(count, ppProfiles), kBeadFinite, value, extent, kNoObject, 0, kNoObject, kNoObject);
  }
  STDMETHODIMP AddFromTo(LONG count, SAFEARRAY** ppProfiles, IDispatch* from, IDispatch* to,
                         IDispatch** ppBead) override {
    return AddNew(&Beads::Add, ppBead, ZQ_NEW(kUnstatedLine).Reporting(AddReports::AfterChecks), kExtrudedBeadFirst,
                  UnpackedProfiles(count, ppProfiles), kBeadFromTo, 1, 0.0, kNoObject, 0, Identity(from),
                  Identity(to));
  }
  STDMETHODIMP AddFiniteByKeyPoint(LONG count, SAFEARRAY** ppProfiles, LONG value, IDispatch* keyPoint,
                                   LONG keyPointValue, IDispatch** ppBead) override {
    return AddNew(&Beads::Add, ppBead, ZQ_NEW(kUnstatedLine).Reporting(AddReports::AfterChecks), kExtrudedBeadFirst,
                  UnpackedProfiles(count, ppProfiles), kBeadFiniteByKeyPoint, value, 0.0, Identity(keyPoint),
                  keyPointValue, kNoObject, kNoObject);
  }
};
ZQ_OBJECT_MAP_ENTRY(CDWeldBeadByExtrudedProtrusions)
