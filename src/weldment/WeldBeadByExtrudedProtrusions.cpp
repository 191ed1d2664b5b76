// A weldment's extruded weld beads: the collection members and three adders
// (finite, from a plane to a plane, finite up to a key point), each handing
// the host's adder its profiles with 1 as the first value whatever the
// client's count. The unpacking, the planes' and key point's queries, the
// host's adder and the new bead's IDispatch query report; the collection's
// interface and a missing bead do not.
#include "idl/weldment.h"
#include "idl/weldment_face.h"
#include "internal/weldment.h"
#include "weldment/WeldmentShared.h"

namespace {

// The adder's first value, whatever the number of profiles.
constexpr LONG kExtrudedBeadFirst = 1;

// What the adders report at their site.
constexpr AddReports kExtrudedBeadReports = AddReports::Of(AddStep::Resolving, AddStep::HostAdd);

}  // namespace

class CDWeldBeadByExtrudedProtrusions
    : public AutomationObject<CDWeldBeadByExtrudedProtrusions, IWeldBeadByExtrudedProtrusionsAuto,
                              WeldmentCollectionMembers> {
 public:
  STDMETHODIMP AddFinite(LONG count, SAFEARRAY** ppProfiles, LONG value, DOUBLE extent, IDispatch** ppBead) override {
    return AddNew(&Internal::Add, ppBead, ZQ_NEW(kUnstatedLine).Reporting(kExtrudedBeadReports), kExtrudedBeadFirst,
                  UnpackedProfiles(count, ppProfiles), weldment::kFiniteExtent, value, extent, weldment::kNoObject, 0,
                  weldment::kNoObject, weldment::kNoObject);
  }
  STDMETHODIMP AddFromTo(LONG count, SAFEARRAY** ppProfiles, IDispatch* from, IDispatch* to,
                         IDispatch** ppBead) override {
    return AddNew(&Internal::Add, ppBead, ZQ_NEW(kUnstatedLine).Reporting(kExtrudedBeadReports), kExtrudedBeadFirst,
                  UnpackedProfiles(count, ppProfiles), weldment::kFromToExtent, 1, 0.0, weldment::kNoObject, 0,
                  Identity(from), Identity(to));
  }
  STDMETHODIMP AddFiniteByKeyPoint(LONG count, SAFEARRAY** ppProfiles, LONG value, IDispatch* keyPoint,
                                   LONG keyPointValue, IDispatch** ppBead) override {
    return AddNew(&Internal::Add, ppBead, ZQ_NEW(kUnstatedLine).Reporting(kExtrudedBeadReports), kExtrudedBeadFirst,
                  UnpackedProfiles(count, ppProfiles), weldment::kFiniteByKeyPointExtent, value, 0.0,
                  Identity(keyPoint), keyPointValue, weldment::kNoObject, weldment::kNoObject);
  }
};
ZQ_OBJECT_MAP_ENTRY(CDWeldBeadByExtrudedProtrusions)
