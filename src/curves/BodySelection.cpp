#include "curves/BodySelection.h"

#include "framework/AutomationUtilities.h"
#include "host/kernel.h"
#include "host/partmoniker.h"
#include "internal/proxies.h"

namespace curves {

namespace {

constexpr SourceFile kCdcpcsts{".\\src\\Cdcpcsts", nullptr};
constexpr Worker kBodyIds{&kCdcpcsts, "GetBodyIdsFromVariant"};
constexpr Worker kSelection{&kCdcpcsts, "GetBodySelectionFromVariants"};

// The identifiers of the bodies one object references.
HRESULT AppendBodyIds(IUnknown* object, TAG_LIST* ids) {
  const ReportSite site = kBodyIds.At(kUnstatedLine);
  if (!object) return ReportFailure(E_INVALIDARG, site);
  ComPtr<IReferenceProxy> proxy;
  RETURN_IF_FAILED_AT(site, object->QueryInterface(IID_IReferenceProxy, proxy.put_void()));
  if (!proxy) return ReportFailure(E_POINTER, site);
  TAG_LIST tags;
  RETURN_IF_FAILED_AT(site, proxy->GetEntityTags(&tags));
  for (int i = 0; i < tags.Count(); ++i) {
    int entityClass = 0;
    if (VX_ENTITY_ask_class(tags.At(i), &entityClass) != 0) return ReportFailure(E_FAIL, site);
    if (entityClass != VX_CLASS_BODY) return E_INVALIDARG;
    LONG id = 0;
    RETURN_IF_FAILED_AT(site, host::GetBodyIdentifier(tags.At(i), 0, &id));
    ids->Append(id);
  }
  return S_OK;
}

}  // namespace

namespace {
// The objects the client gave: the array's elements (count of them, checked)
// or the one object a count of 1 names.
HRESULT ClientBodies(LONG count, const VARIANT& objects, UnpackedArray* unpacked, IUnknown** single) {
  const ReportSite site = kBodyIds.At(kUnstatedLine);
  const VARTYPE base = objects.vt & VT_TYPEMASK;
  const bool byRef = (objects.vt & VT_BYREF) != 0;
  if (objects.vt & VT_ARRAY) {
    SAFEARRAY* array = byRef ? (objects.pparray ? *objects.pparray : nullptr) : objects.parray;
    RETURN_IF_FAILED_AT(site, CheckClientArray(count, array, ClientElements::Objects));
    if (!unpacked) return S_OK;
    RETURN_IF_FAILED_AT(site, unpacked->Unpack(array));
    if (count > 0 && !unpacked->data()) return ReportFailure(E_INVALIDARG, site);
    return S_OK;
  }
  if (base != VT_UNKNOWN && base != VT_DISPATCH) return ReportFailure(E_INVALIDARG, site);
  if (byRef && !objects.ppunkVal) return ReportFailure(E_INVALIDARG, site);
  IUnknown* object = byRef ? *objects.ppunkVal : objects.punkVal;
  if (count != 1 || !object) return ReportFailure(E_INVALIDARG, site);
  if (single) *single = object;
  return S_OK;
}
}  // namespace

HRESULT CheckBodyIds(LONG count, const VARIANT& objects) { return ClientBodies(count, objects, nullptr, nullptr); }

HRESULT GetBodyIdsFromVariant(LONG count, const VARIANT& objects, TAG_LIST* ids) {
  if (!ids) return E_INVALIDARG;
  UnpackedArray unpacked(VT_DISPATCH, count, E_INVALIDARG);
  IUnknown* single = nullptr;
  RETURN_IF_FAILED(ClientBodies(count, objects, &unpacked, &single));
  if (single) return AppendBodyIds(single, ids);
  for (LONG i = 0; i < count; ++i) RETURN_IF_FAILED(AppendBodyIds(unpacked.Object(i), ids));
  return S_OK;
}

HRESULT ToBool(const VARIANT& given, bool* value) {
  Variant converted;
  RETURN_IF_FAILED(VariantChangeType(&converted, &given, 0, VT_BOOL));
  if (converted.vt != VT_BOOL) return DISP_E_TYPEMISMATCH;
  *value = converted.boolVal != VARIANT_FALSE;
  return S_OK;
}

HRESULT GetBodySelectionFromVariants(const VARIANT& designBody, const VARIANT& solids, const VARIANT& surfaces,
                                     const VARIANT& curves, const VARIANT& bodyCount, const VARIANT& bodies,
                                     BodySelection* selection) {
  const ReportSite site = kSelection.At(kUnstatedLine);
  *selection = BodySelection{};
  const struct {
    const VARIANT& given;
    LONG bit;
  } switches[] = {{designBody, kDesignBody}, {solids, kConstructionSolids}, {surfaces, kConstructionSurfaces},
                  {curves, kConstructionCurves}};
  for (const auto& s : switches) {
    if (IsVariantMissing(s.given)) continue;
    bool include = false;
    RETURN_IF_FAILED_AT(site, ToBool(s.given, &include));
    (include ? selection->set : selection->cleared) |= s.bit;
  }
  if (IsVariantMissing(bodyCount)) return S_OK;
  Variant count;
  RETURN_IF_FAILED_AT(site, VariantChangeType(&count, &bodyCount, 0, VT_I4));
  if (count.lVal < 1) {
    selection->noBodies = true;
    return S_OK;
  }
  RETURN_IF_FAILED_AT(site, GetBodyIdsFromVariant(count.lVal, bodies, &selection->ids));
  return S_OK;
}

HRESULT CheckBodySelectionCount(const VARIANT& bodyCount, const VARIANT& bodies) {
  if (IsVariantMissing(bodyCount)) return S_OK;
  Variant count;
  RETURN_IF_FAILED_AT(kSelection.At(kUnstatedLine), VariantChangeType(&count, &bodyCount, 0, VT_I4));
  return count.lVal < 1 ? S_OK : CheckBodyIds(count.lVal, bodies);
}

}  // namespace curves
