// The mirror part (CDMirrorPart): the part mirrored about a plane. The common
// feature members (only the application and parent lookups, GetStyle and the
// suppress variable report) and the mirror plane over its own interface.
#include "framework/blocks/FeatureMembers.h"
#include "idl/patterns.h"
#include "idl/patterns_face.h"
#include "internal/patterns.h"

class CDMirrorPart : public AutomationObject<CDMirrorPart, IMirrorPartAuto, FeatureMembers> {
 public:
  static constexpr FeatureOptions kFeature{.reports = {.edges = 0, .faces = 0, .facesByRay = 0, .reorder = 0}};

  // A null output reports; a mirror part the host gives no plane for is
  // E_FAIL with a null output.
  STDMETHODIMP get_MirrorPlane(IDispatch** ppPlane) override {
    if (!ppPlane) return ReportFailure(E_INVALIDARG, ZQ_SITE(kUnstatedLine));
    ComPtr<IMirrorPartInternal> own;
    RETURN_IF_FAILED(QueryInternal(&own));
    ComPtr<IUnknown> plane;
    RETURN_IF_FAILED(DropIfFailed(own->GetMirrorPlane(plane.put()), plane));
    if (!plane) {
      *ppPlane = nullptr;
      return E_FAIL;
    }
    return DispatchDirect(plane.Get(), ppPlane, ReportSite{});
  }
  // A null plane reports; the plane's identity reaches the host.
  STDMETHODIMP put_MirrorPlane(IDispatch* plane) override {
    if (!plane) return ReportFailure(E_INVALIDARG, ZQ_SITE(kUnstatedLine));
    return Forward(&IMirrorPartInternal::SetMirrorPlane, Identity(plane));
  }
};
ZQ_OBJECT_MAP_ENTRY(CDMirrorPart)
