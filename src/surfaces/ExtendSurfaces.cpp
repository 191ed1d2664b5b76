// Extended surfaces: the item (CDExtendSurface: the newer common feature
// members, its distance and extension type, the related-object list) and the
// collection (CDExtendSurfaces: the common collection members, Add along the
// edges of one surface, AddEx along edges alone, and the edge test).
#include "framework/CollectionMembers.h"
#include "framework/blocks/FeatureMembers.h"
#include "framework/blocks/SettingsTable.h"
#include "idl/surfaces.h"
#include "idl/surfaces_face.h"
#include "internal/surfaces.h"
#include "surfaces/CalvaneLayout.h"

namespace {

// The extension types, client and host: Add takes 1 and 2, AddEx 3 to 5, the
// item all five. The item writes 44 for any other value and reads 0 for any
// other host value.
constexpr auto kExtensionTypes = setting::Codes({{1, 113}, {2, 31}, {3, 183}, {4, 184}, {5, 185}});
constexpr LONG kExtensionTypeUnset = 44;

// An Add's extension type: one of the types it takes (from least to most)
// as its host code; any other is E_INVALIDARG before any host call, reported
// at the site.
class ExtensionTypeArg : public adapt::Adapter {
 public:
  ExtensionTypeArg(LONG type, LONG least, LONG most, const ReportSite& site)
      : type_(type), least_(least), most_(most), site_(site) {}
  HRESULT Check() const {
    return type_ >= least_ && type_ <= most_ ? S_OK : ReportFailure(E_INVALIDARG, site_);
  }
  HRESULT Resolve() const { return S_OK; }
  LONG Pass() const {
    LONG host = kExtensionTypeUnset;
    kExtensionTypes.ToHost(type_, &host);
    return host;
  }

 private:
  LONG type_, least_, most_;
  ReportSite site_;
};

// The one surface Add extends, as the host takes a list of surfaces: 1 and
// the address of its identity. A null surface, a failed query and a query
// that gives nothing (E_POINTER) are reported at the site.
class OneSurfaceArg : public ReportedIdentity {
 public:
  using ReportedIdentity::ReportedIdentity;
  HRESULT Check() const { return object_ ? S_OK : ReportFailure(E_INVALIDARG, site_); }
  std::tuple<LONG, IUnknown**> PassAll() {
    surface_ = Pass();
    return {1, &surface_};
  }

 private:
  IUnknown* surface_ = nullptr;
};

}  // namespace

class CDExtendSurface
    : public AutomationObject<CDExtendSurface, IExtendSurfaceAuto, FeatureMembers, SettingsMembers> {
  using E = IExtendSurfaceInternal;

 public:
  // The newer feature members; only the application reports (the options of
  // the newer layout: this item has no Reorder or suppress variable).
  static constexpr const FeatureOptions& kFeature = kCalvaneLayoutFeature;
  // The host's type is read into 44 first.
  static constexpr SettingOptions kSettingOptions{.preset = kExtensionTypeUnset};
  // Every failure but that of the host call reports; the type's failed read
  // too.
  static constexpr auto kSettings = SettingsTable(
      setting::Double(22, &E::GetDistance, &E::SetDistance).Reporting(kUnstatedLine),
      setting::Coded(24, &E::GetExtensionType, &E::SetExtensionType, kExtensionTypes, setting::Default(0),
                     setting::Default(kExtensionTypeUnset))
          .Reporting(kUnstatedLine, kUnstatedLine));
};
ZQ_OBJECT_MAP_ENTRY(CDExtendSurface)

class CDExtendSurfaces : public AutomationObject<CDExtendSurfaces, IExtendSurfacesAuto, CollectionMembers> {
  using E = IExtendSurfacesInternal;

 public:
  static constexpr CollectionOptions kCollection{
      .applicationLine = kUnstatedLine, .itemLine = kUnstatedLine, .parent = ParentLookup::WithFallback};

  // Type 1 or 2 (first), the surface and the edges checked before any host
  // call. Reported: a type Add does not take, the surface missing or without
  // an identity, the new surface's failed query; the edges' refusal is not.
  STDMETHODIMP Add(IDispatch* surface, LONG edgeCount, SAFEARRAY** ppEdges, DOUBLE distance, LONG type,
                   IDispatch** ppSurface) override {
    const ReportSite site = ZQ_SITE(kUnstatedLine);
    const ExtensionTypeArg kind(type, 1, 2, site);
    RETURN_IF_FAILED(kind.Check());
    return AddNew(&E::Add, ppSurface, ZQ_NEW(kUnstatedLine), OneSurfaceArg(surface, site), edgeCount,
                  ClientObjectList(edgeCount, ppEdges, kZeroNeedsNoArray), distance, kind);
  }

  // No output or edge: E_INVALIDARG. VARIANT_FALSE, then VARIANT_TRUE only
  // when the host answers exactly S_OK; its answer is returned as it is.
  // Every failure but the host's answer is reported (an edge whose identity
  // is nothing: E_POINTER).
  STDMETHODIMP ValidEdge(IDispatch* edge, VARIANT_BOOL* pValid) override {
    if (!pValid || !edge) return ReportFailure(E_INVALIDARG, ZQ_SITE(kUnstatedLine));
    ComPtr<IExtendSurfacesInternal> surfaces;
    RETURN_IF_FAILED_AT(ZQ_SITE(kUnstatedLine), QueryInternal(&surfaces));
    ComPtr<IUnknown> identity;
    RETURN_IF_FAILED_AT(ZQ_SITE(kUnstatedLine), IdentityOf(edge, &identity, ReportSite{}));
    *pValid = VARIANT_FALSE;
    const HRESULT hr = surfaces->ValidEdge(identity.Get());
    if (hr == S_OK) *pValid = VARIANT_TRUE;
    return hr;
  }

  // Type 3, 4 or 5 (first) and the edges checked before any host call; no
  // surface. Reported: a type AddEx does not take and the new surface's
  // failed query.
  STDMETHODIMP AddEx(LONG edgeCount, SAFEARRAY** ppEdges, DOUBLE distance, LONG type, IDispatch** ppSurface) override {
    const ExtensionTypeArg kind(type, 3, 5, ZQ_SITE(kUnstatedLine));
    RETURN_IF_FAILED(kind.Check());
    return AddNew(&E::Add, ppSurface, ZQ_NEW(kUnstatedLine), 0, static_cast<IUnknown**>(nullptr), edgeCount,
                  ClientObjectList(edgeCount, ppEdges, kZeroNeedsNoArray), distance, kind);
  }
};
ZQ_OBJECT_MAP_ENTRY(CDExtendSurfaces)
