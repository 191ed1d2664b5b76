// The replace face (CDReplaceFace): a direct edit that replaces faces of a
// body by a surface. The usual common feature members, where only the
// application, GetStyle and the suppress variable report, with the
// replacement surface after the two-value call.
#include "framework/blocks/FeatureMembers.h"
#include "idl/faceedits.h"
#include "idl/faceedits_face.h"
#include "internal/faceedits.h"

class CDReplaceFace : public AutomationObject<CDReplaceFace, IReplaceFaceAuto, FeatureMembers> {
 public:
  static constexpr FeatureOptions kFeature{.reports = kQuietLookups};

  // The surface queried for IDispatch straight into the output; that query's
  // failure is reported.
  STDMETHODIMP get_ReplaceSurface(IDispatch** ppSurface) override {
    return GetDispatch(&IReplaceFaceInternal::GetReplaceSurface, ppSurface, ZQ_DIRECT(kUnstatedLine));
  }
  // The surface's identity as it is: no reference is made for it and no
  // bracket opened.
  STDMETHODIMP put_ReplaceSurface(IDispatch* surface) override {
    return Forward(&IReplaceFaceInternal::SetReplaceSurface, Identity(surface));
  }
};
ZQ_OBJECT_MAP_ENTRY(CDReplaceFace)
