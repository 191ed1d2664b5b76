// The resize of holes (CDResizeHole): a direct edit that gives chosen hole
// faces of a body a new diameter, with an extend type and thread hole data.
// The newer face-edit items' common members (only the application, Reorder
// and the suppress variable report), the construction members, and its own
// values behind its own interface.
#include "faceedits/FaceEditOptions.h"
#include "faceedits/ResizeMembers.h"
#include "framework/blocks/ConstructionMembers.h"
#include "framework/blocks/FeatureMembers.h"
#include "idl/faceedits.h"
#include "idl/faceedits_face.h"
#include "internal/faceedits.h"

namespace {

// What get_ExtendType leaves in the caller's variable when the host gives no
// extend type: the host's value for none.
constexpr LONG kResizeHoleNoExtendType = 44;

}  // namespace

class CDResizeHole : public AutomationObject<CDResizeHole, IResizeHoleAuto, FeatureMembers, ConstructionMembers,
                                             ResizeValueMembers> {
  using H = IResizeHoleInternal;

 public:
  static constexpr FeatureOptions kFeature = kResizeItem;

  STDMETHODIMP get_Diameter(DOUBLE* pDiameter) override {
    return ReadValue(&H::GetDiameter, pDiameter, ZQ_SITE(kUnstatedLine));
  }
  STDMETHODIMP put_Diameter(DOUBLE diameter) override {
    return WriteValue(&H::SetDiameter, diameter, ZQ_SITE(kUnstatedLine));
  }
  // 44 in the caller's variable before anything else, so that every failure
  // (each reported, the host's too) leaves it there.
  STDMETHODIMP get_ExtendType(LONG* pExtendType) override {
    const ReportSite site = ZQ_SITE(kUnstatedLine);
    if (!pExtendType) return ReportFailure(E_INVALIDARG, site);
    *pExtendType = kResizeHoleNoExtendType;
    ComPtr<IResizeHoleInternal> resize;
    RETURN_IF_FAILED_AT(site, QueryInternal(&resize));
    return ReportIfFailed(resize->GetExtendType(pExtendType), site);
  }
  // The value is not checked.
  STDMETHODIMP put_ExtendType(LONG extendType) override {
    const ReportSite site = ZQ_SITE(kUnstatedLine);
    ComPtr<IResizeHoleInternal> resize;
    RETURN_IF_FAILED_AT(site, QueryInternal(&resize));
    return resize->SetExtendType(extendType);
  }
  // The hole data object as its IDispatch (its automation face is the hole
  // data's); only a failed IDispatch query reports, and a hole data the host
  // does not give is E_FAIL.
  STDMETHODIMP get_ThreadHoleData(IDispatch** ppHoleData) override {
    const ReportSite site = ZQ_SITE(kUnstatedLine);
    if (!ppHoleData) return ReportFailure(E_INVALIDARG, site);
    *ppHoleData = nullptr;
    ComPtr<IResizeHoleInternal> resize;
    RETURN_IF_FAILED(QueryInternal(&resize));
    ComPtr<IUnknown> holeData;
    RETURN_IF_FAILED(DropIfFailed(resize->GetHoleData(holeData.put()), holeData));
    if (!holeData) return E_FAIL;
    return DispatchDirect(holeData.Get(), ppHoleData, site);
  }
  // The hole data's identity to the host; only a failed identity query reports.
  STDMETHODIMP put_ThreadHoleData(IDispatch* holeData) override {
    return Forward(&H::SetHoleData, Identity(holeData, ZQ_SITE(kUnstatedLine)));
  }
};
ZQ_OBJECT_MAP_ENTRY(CDResizeHole)
