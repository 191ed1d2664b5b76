// The mirror copy of geometry (CDMirrorCopyGeometry): a construction feature
// copying entities to their mirror image across a plane. The members of the
// pattern copy of geometry up to the attribute-set test, the copied entities
// and the mirror plane, handed to the host as the client gives it.
#include "framework/AutomationUtilities.h"
#include "framework/blocks/ConstructionMembers.h"
#include "framework/blocks/FeatureMembers.h"
#include "idl/patterns.h"
#include "idl/patterns_face.h"
#include "internal/patterns.h"
#include "patterns/PatternShared.h"

class CDMirrorCopyGeometry : public AutomationObject<CDMirrorCopyGeometry, IMirrorCopyGeometryAuto, FeatureMembers, CopiedEntityMembers,
                                                     ConstructionMembers> {
 public:
  static constexpr FeatureOptions kFeature = patterns::kPatternItemFeature;

  // No plane from the host is Nothing.
  STDMETHODIMP get_MirrorPlane(IDispatch** ppPlane) override {
    if (!ppPlane) return ReportFailure(E_INVALIDARG, ZQ_SITE(kUnstatedLine));
    return GetDispatch(&IMirrorCopyGeometryInternal::GetMirrorPlane, ppPlane, ZQ_DIRECT(0).OrNothing());
  }
  STDMETHODIMP put_MirrorPlane(IDispatch* plane) override {
    if (!plane) return ReportFailure(E_INVALIDARG, ZQ_SITE(kUnstatedLine));
    return Forward(&IMirrorCopyGeometryInternal::SetMirrorPlane, Identity(plane));
  }
};
ZQ_OBJECT_MAP_ENTRY(CDMirrorCopyGeometry)
