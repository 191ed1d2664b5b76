// One reference plane (CDRefPlane): its name while it stands, its three
// vectors, its display, its style and texts, and the host's operations on
// its geometry inside the part-modelling bracket.
#include "framework/FeatureUtilities.h"
#include "host/docengine.h"
#include "idl/refgeometry.h"
#include "idl/refgeometry_face.h"
#include "internal/refgeometry.h"
#include "framework/blocks/CommonMembers.h"
#include "framework/blocks/FeatureMembers.h"
#include "refgeometry/RefGeometry.h"
#include "framework/blocks/Persist.h"
#include "framework/blocks/ObjectMembers.h"
#include "framework/blocks/Style.h"

class CDRefPlane : public AutomationObject<CDRefPlane, IRefPlaneAuto, FeatureMembers, TypeCodeMember> {
 public:
  // The application and the parent report nothing.
  static constexpr FeatureOptions kFeature{.reports = ReferenceGeometryReports(0, 0)};
  // The object type code: the first 32 bits of the dispatch identifier.
  static constexpr LONG kTypeCode = 0x2BAE0540;

  // A plane that does not stand has no name: S_OK with a null name.
  STDMETHODIMP get_Name(BSTR* pName) override {
    if (!pName) return E_INVALIDARG;
    *pName = nullptr;
    ComPtr<IRefPlaneItemInternal> plane;
    RETURN_IF_FAILED(QueryInternal(&plane));
    VARIANT_BOOL standing = VARIANT_FALSE;
    RETURN_IF_FAILED_AT(ZQ_SITE(197), get_Standing(&standing));
    if (standing != VARIANT_TRUE) return S_OK;
    BStr text;
    RETURN_IF_FAILED(DropIfFailed(plane->GetName(text.put()), text));
    return HostNameToClient(text.Get(), pName);
  }
  STDMETHODIMP put_Name(BSTR name) override { return RenameWithPane<IRefPlaneItemInternal>(*this, name); }

  STDMETHODIMP get_SecondVector(SAFEARRAY** ppVector) override { return Vector(1, ppVector); }
  STDMETHODIMP get_FirstVector(SAFEARRAY** ppVector) override { return Vector(0, ppVector); }
  STDMETHODIMP get_ThirdVector(SAFEARRAY** ppVector) override { return Vector(2, ppVector); }

  STDMETHODIMP get_Standing(VARIANT_BOOL* pStanding) override {
    return State(&IRefPlaneInternal::GetStandingState, pStanding);
  }
  STDMETHODIMP get_Visible(VARIANT_BOOL* pVisible) override {
    return State(&IRefPlaneInternal::GetDisplayState, pVisible);
  }

  // Changes the display state only when it differs, inside the bracket,
  // announcing the change on the plane's state interface.
  STDMETHODIMP put_Visible(VARIANT_BOOL visible) override {
    IUnknown* outer = nullptr;
    RETURN_IF_FAILED(GetControllingUnknown(&outer));
    ComPtr<IRefPlaneInternal> state;
    RETURN_IF_FAILED(QueryOuter(IID_IRefPlaneInternal, &state));
    LONG current = 0;
    RETURN_IF_FAILED(state->GetDisplayState(&current));
    const bool show = visible != 0;
    if (show == (current != 0)) return S_OK;
    PartModellingBracket bracket(outer);
    host::PrepareDisplayChange(outer);
    RETURN_IF_FAILED(state->SetDisplayState(show ? 1 : 0));
    RETURN_IF_FAILED(host::BeginInterfaceChange(state.Get(), &IID_IRefPlaneInternal));
    host::EndInterfaceChange();
    return S_OK;
  }

  STDMETHODIMP Reorder(IDispatch* target, LONG value) override {
    return Forward(&IRefPlaneItemInternal::Reorder, Identity(target, ZQ_SITE(477)), value);
  }
  STDMETHODIMP Call9() override { return Forward(&IRefPlaneItemInternal::RunFirstAction); }
  STDMETHODIMP Call11() override { return Forward(&IRefPlaneItemInternal::RunSecondAction); }

  STDMETHODIMP get_Style(IDispatch** ppStyle) override { return StyleOfReferenceObject(*this, ppStyle); }
  STDMETHODIMP put_Style(IDispatch* style) override { return SetElementStyle(*this, style); }

  // The host's bool is true exactly for VARIANT_TRUE.
  STDMETHODIMP ApplyGeometryValues(VARIANT_BOOL flag, LONG value, DOUBLE distance) override {
    return InBracket([&](IRefPlaneGeometry* geometry) {
      return geometry->ApplyValues(flag == VARIANT_TRUE, value, distance);
    });
  }
  STDMETHODIMP RunGeometryAction() override {
    return InBracket([](IRefPlaneGeometry* geometry) { return geometry->RunAction(); });
  }

 private:
  // One of the three vectors of one host call, as a new array.
  HRESULT Vector(int which, SAFEARRAY** ppVector) const {
    if (!ppVector) return E_INVALIDARG;
    ComPtr<IRefPlaneGeometry> geometry;
    RETURN_IF_FAILED(QueryOuter(IID_IRefPlaneGeometry, &geometry));
    double vectors[3][3] = {};
    RETURN_IF_FAILED(geometry->GetVectors(vectors[0], vectors[1], vectors[2]));
    return VectorToClient(vectors[which], ppVector);
  }

  // A state of the plane's state interface as a VARIANT_BOOL (not 0: true).
  HRESULT State(HRESULT (STDMETHODCALLTYPE IRefPlaneInternal::*read)(LONG*), VARIANT_BOOL* pValue) const {
    if (!pValue) return E_INVALIDARG;
    LONG value = 0;
    RETURN_IF_FAILED(Forward(read, &value));
    *pValue = value != 0 ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
  }

  // work on the plane's geometry inside the part-modelling bracket.
  template <class Work>
  HRESULT InBracket(Work&& work) const {
    IUnknown* outer = nullptr;
    RETURN_IF_FAILED(GetControllingUnknown(&outer));
    PartModellingBracket bracket(outer);
    ComPtr<IRefPlaneGeometry> geometry;
    RETURN_IF_FAILED(QueryOuter(IID_IRefPlaneGeometry, &geometry));
    return work(geometry.Get());
  }
};
ZQ_OBJECT_MAP_ENTRY(CDRefPlane)
