// A lofted surface (CDLoftedSurface): the surface block with the profile
// pair, the sections, the surface flag, the related-object list, the display
// texts and the origins. Only the application, GetStyle, the suppress
// variable, Reorder and SetOrigins report.
#include "framework/AutomationUtilities.h"
#include "framework/blocks/ProfileMembers.h"
#include "framework/blocks/SectionMembers.h"
#include "host/aututil.h"
#include "idl/surfaces.h"
#include "idl/surfaces_face.h"
#include "internal/surfaces.h"
#include "internal/proxies.h"
#include "surfaces/SurfaceBlock.h"

class CDLoftedSurface
    : public AutomationObject<CDLoftedSurface, ILoftedSurfaceAuto, SurfaceMembers, ProfileMembers, SectionMembers,
                              SurfaceFlagMembers> {
 public:
  // The surface block with faces, faces by ray and the profile pair unreported.
  static constexpr FeatureOptions kFeature = [] {
    FeatureOptions options = kConstructionFeature;
    options.reports.faces = options.reports.facesByRay = 0;
    options.reports.profile = options.reports.profileArgument = 0;
    return options;
  }();
  // The sections are set with one further update of the feature.
  static constexpr LONG kSectionRecompute = 1;

  // Each origin reference's one host object, position by position (a null
  // element stays null), to internal slot 8. The count and array are checked
  // first (unreported); every later failure reports. Each element is let go
  // as soon as its host object takes its place, so a failure leaves nothing
  // to release twice.
  STDMETHODIMP SetOrigins(LONG count, SAFEARRAY** ppOrigins) override {
    if (count == 0 || !ppOrigins) return E_INVALIDARG;
    RETURN_IF_FAILED(CheckClientArray(count, *ppOrigins, ClientElements::Objects));
    const ReportSite site = ZQ_SITE(kUnstatedLine);
    IUnknown* outer = nullptr;
    RETURN_IF_FAILED_AT(site, GetControllingUnknown(&outer));
    if (!outer) return ReportFailure(E_POINTER, site);
    OwnedList origins(static_cast<std::size_t>(count));
    RETURN_IF_FAILED_AT(site, DropIfFailed(GetValuesFromSafeArray(*ppOrigins, count, origins.data()), origins));
    for (std::size_t i = 0; i < origins.size(); ++i) {
      if (!origins[i]) continue;
      ComPtr<IReferenceProxy> proxy;
      RETURN_IF_FAILED_AT(site, QueryNonNull(origins[i], &proxy));
      LONG referenced = 0;
      RETURN_IF_FAILED_AT(site, proxy->GetReferencedCount(&referenced));
      if (referenced != 1) return ReportFailure(E_FAIL, site);
      origins[i]->Release();
      origins[i] = nullptr;
      LONG one = 1;
      RETURN_IF_FAILED_AT(site, DropIfFailed(proxy->GetReferencedObjects(&one, &origins[i]), origins[i]));
      if (!origins[i]) return ReportFailure(E_POINTER, site);
    }
    ComPtr<ILoftedSurfaceInternal> surface;
    RETURN_IF_FAILED_AT(site, QueryNonNull(outer, &surface));
    return surface->SetOrigins(count, origins.data());
  }
};
ZQ_OBJECT_MAP_ENTRY(CDLoftedSurface)
