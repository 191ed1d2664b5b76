// The offset surface (CDOffsetSurface): a construction surface the host
// builds at a distance from a set of faces. The surface block, the
// related-object list, the display texts, and four numbered attributes of
// the host feature: the side (5) and the boundary (191) as longs, the
// distance (123) as a double, all written with the setter flag 1, and the
// faces (122), a reference replaced inside the reference-setting sequence.
#include "base/jarray.h"
#include "framework/ReferenceProxies.h"
#include "framework/blocks/NumberedAttributes.h"
#include "framework/blocks/ReferenceBracket.h"
#include "host/partmodelling.h"
#include "idl/surfaces.h"
#include "idl/surfaces_face.h"
#include "surfaces/SurfaceBlock.h"

namespace {

constexpr LONG kOffsetSurfaceSide = 5;
constexpr LONG kOffsetSurfaceBoundary = 191;
constexpr LONG kOffsetSurfaceDistance = 123;
constexpr LONG kOffsetSurfaceFaces = 122;
// The flag of the scalar writes (the faces' write passes 0).
constexpr LONG kOffsetSurfaceScalarFlag = 1;

}  // namespace

class CDOffsetSurface : public AutomationObject<CDOffsetSurface, IOffsetSurfaceAuto, SurfaceMembers> {
 public:
  using Internal = IOffsetSurfaceInternal;
  static constexpr SourceFile kSource = SourceOf<IOffsetSurfaceAuto>(".\\src\\Cdostsfs");
  static constexpr FeatureOptions kFeature = kSurfaceFeature;

  // The scalars: a null output is E_INVALIDARG before any host call; a long
  // reads back truncated toward zero; a failing attribute call is reported.
  STDMETHODIMP get_OffsetSide(LONG* pSide) override {
    return GetScalar(kOffsetSurfaceSide, pSide, ZQ_SITE(kUnstatedLine));
  }
  STDMETHODIMP put_OffsetSide(LONG side) override {
    return SetScalar(kOffsetSurfaceSide, static_cast<double>(side), ZQ_SITE(kUnstatedLine));
  }
  STDMETHODIMP get_OffsetBoundary(LONG* pBoundary) override {
    return GetScalar(kOffsetSurfaceBoundary, pBoundary, ZQ_SITE(kUnstatedLine));
  }
  STDMETHODIMP put_OffsetBoundary(LONG boundary) override {
    return SetScalar(kOffsetSurfaceBoundary, static_cast<double>(boundary), ZQ_SITE(kUnstatedLine));
  }
  STDMETHODIMP get_OffsetDistance(DOUBLE* pDistance) override {
    return GetScalar(kOffsetSurfaceDistance, pDistance, ZQ_SITE(kUnstatedLine));
  }
  STDMETHODIMP put_OffsetDistance(DOUBLE distance) override {
    return SetScalar(kOffsetSurfaceDistance, distance, ZQ_SITE(kUnstatedLine));
  }

  // The faces' reference handed out as the automation object of what it
  // references; a failed attribute read is reported.
  STDMETHODIMP get_OffsetFaces(IDispatch** ppFaces) override {
    if (!ppFaces) return E_INVALIDARG;
    *ppFaces = nullptr;
    IUnknown* outer = nullptr;
    RETURN_IF_FAILED(GetControllingUnknown(&outer));
    return numbered_attributes::GetReference(outer, kOffsetSurfaceFaces, ppFaces, ZQ_SITE(kUnstatedLine));
  }
  // The host reference behind the faces object, inside the reference-setting
  // sequence: reset, written, then transmigrated like every other reference
  // a setter replaces. Nothing is reported here.
  STDMETHODIMP put_OffsetFaces(IDispatch* faces) override {
    adapt::HostObject reference(faces);
    RETURN_IF_FAILED(reference.Check());
    IUnknown* outer = nullptr;
    RETURN_IF_FAILED(GetControllingUnknown(&outer));
    RETURN_IF_FAILED(reference.Resolve());
    // The reset and the transmigration take the reference as a one-element
    // growable array, which neither owns nor releases it.
    JArray<IUnknown*> references;
    RETURN_IF_FAILED(references.Add(reference.Pass()));
    ReferenceReplacementBracket bracket(outer);
    RETURN_IF_FAILED(TXResetOrTransmigrateProxy(1, references.GetData(), 1));
    RETURN_IF_FAILED(host::SetNumberedAttribute(outer, kOffsetSurfaceFaces, reference.Pass(), nullptr, 0));
    return TXResetOrTransmigrateProxy(1, references.GetData(), 0);
  }

 private:
  template <class Value>
  HRESULT GetScalar(LONG id, Value* pValue, const ReportSite& site) {
    if (!pValue) return E_INVALIDARG;
    IUnknown* outer = nullptr;
    RETURN_IF_FAILED(GetControllingUnknown(&outer));
    if constexpr (std::is_same_v<Value, LONG>) {
      return numbered_attributes::GetLong(outer, id, pValue, site);
    } else {
      return numbered_attributes::GetDouble(outer, id, pValue, site);
    }
  }
  HRESULT SetScalar(LONG id, double value, const ReportSite& site) {
    IUnknown* outer = nullptr;
    RETURN_IF_FAILED(GetControllingUnknown(&outer));
    const double stored = value;
    return ReportIfFailed(host::SetNumberedAttribute(outer, id, nullptr, &stored, kOffsetSurfaceScalarFlag), site);
  }
};
ZQ_OBJECT_MAP_ENTRY(CDOffsetSurface)
