// Surfaces by boundary: the item (CDSurfaceByBoundary: the newer
// construction-feature layout, its two-valued setting and the related-object
// list) and the collection (CDSurfaceByBoundaries: the common collection
// members and Add from two lists of objects and the optional setting).
#include "framework/CollectionMembers.h"
#include "framework/blocks/SettingsTable.h"
#include "idl/surfaces.h"
#include "idl/surfaces_face.h"
#include "internal/surfaces.h"
#include "surfaces/CalvaneLayout.h"
#include "surfaces/SurfaceBlock.h"

namespace {

// The setting is 1 or 2 on both sides; any other value, either way, is 2.
constexpr auto kBoundarySettings = setting::Codes({{1, 1}, {2, 2}});
constexpr setting::Unknown kBoundarySettingElse = setting::Default(2);

// Add's setting: left out 2, else converted (automation utilities 104, its
// failure returned) and folded as above.
class BoundarySettingArg : public OptionalLong {
 public:
  explicit BoundarySettingArg(const VARIANT& value) : OptionalLong(value, kBoundarySettingElse.value) {}
  LONG Pass() const {
    LONG host = kBoundarySettingElse.value;
    kBoundarySettings.ToHost(OptionalLong::Pass(), &host);
    return host;
  }
};

}  // namespace

class CDSurfaceByBoundary
    : public AutomationObject<CDSurfaceByBoundary, ISurfaceByBoundaryAuto, SurfaceMembers, SettingsMembers> {
  using S = ISurfaceByBoundaryInternal;

 public:
  static constexpr const FeatureOptions& kFeature = kCalvaneLayoutFeature;
  static constexpr auto kSettings = SettingsTable(setting::Coded(28, &S::GetBoundarySetting, &S::SetBoundarySetting,
                                                                 kBoundarySettings, kBoundarySettingElse,
                                                                 kBoundarySettingElse));
};
ZQ_OBJECT_MAP_ENTRY(CDSurfaceByBoundary)

class CDSurfaceByBoundaries : public AutomationObject<CDSurfaceByBoundaries, ISurfaceByBoundariesAuto, CollectionMembers> {
 public:
  static constexpr CollectionOptions kCollection = kFallbackCollection;

  // Both lists checked and unpacked (a count of 0: none), the setting folded;
  // only the new surface's failed IDispatch query reports.
  STDMETHODIMP Add(LONG firstCount, SAFEARRAY** ppFirst, LONG secondCount, SAFEARRAY** ppSecond, VARIANT setting,
                   IDispatch** ppSurface) override {
    return AddNew(&ISurfaceByBoundariesInternal::Add, ppSurface, ZQ_NEW(kUnstatedLine), firstCount,
                  ClientObjectList(firstCount, ppFirst, kZeroNeedsNoArray), secondCount,
                  ClientObjectList(secondCount, ppSecond, kZeroNeedsNoArray), BoundarySettingArg(setting));
  }
};
ZQ_OBJECT_MAP_ENTRY(CDSurfaceByBoundaries)
