// A model's vents: the common collection members (only the application
// reports) and four adders that differ only in the extent they hand the host;
// they share one worker, which turns the profiles, two element lists and
// sixteen optional values into the host's creation call, asking the host for
// the defaults of the values left out. The adders report nothing.
#include <array>

#include "framework/AutomationUtilities.h"
#include "framework/CollectionMembers.h"
#include "framework/ReferenceProxies.h"
#include "host/aututil.h"
#include "host/partmodelling.h"
#include "idl/vents.h"
#include "idl/vents_face.h"
#include "internal/vents.h"

namespace {

// The extent kinds the adders pass, and what goes with each: a long (2 unless
// the kind has one), a double (0.0 unless kind 13), a key point's reference
// (kind 72, else null) and its long (1 unless kind 72).
constexpr LONG kVentExtentThirteen = 13;
constexpr LONG kVentExtentFourteen = 14;
constexpr LONG kVentExtentSixteen = 16;
constexpr LONG kVentExtentKeyPoint = 72;
struct VentExtent {
  LONG kind;
  LONG value = 2;
  DOUBLE distance = 0.0;
  IDispatch* keyPoint = nullptr;  // its reference goes to the host
  LONG keyPointValue = 1;
};
// The reference kind of a key point.
constexpr LONG kVentKeyPointReference = 7;
// The host's truth values of the creation call.
constexpr LONG kVentTrue = 26;
constexpr LONG kVentFalse = 44;
// What the two longs are before a client or the host gives them.
constexpr LONG kVentLongPreset = 5;

// The eighteen optional values, in the adders' order (V1 is [0]).
using VentOptions = std::array<VARIANT, 18>;

// An element list of the creation call: the host objects behind the client's
// objects, one reference each (released and deleted when it goes).
struct VentElements {
  LONG count = 0;
  IUnknown** items = nullptr;
  VentElements() = default;
  VentElements(const VentElements&) = delete;
  VentElements& operator=(const VentElements&) = delete;
  ~VentElements() {
    if (!items) return;
    for (LONG i = 0; i < count; ++i)
      if (items[i]) items[i]->Release();
    DeleteArrayAndNull(&items);
  }
};

// The array a list VARIANT holds or references, when it holds one of objects
// (else null: the conversion refuses it).
SAFEARRAY* VentArrayOf(const VARIANT& list, bool* byReferenceWithoutArray) {
  *byReferenceWithoutArray = false;
  const VARTYPE base = list.vt & ~VT_BYREF;
  if (base != (VT_ARRAY | VT_UNKNOWN) && base != (VT_ARRAY | VT_DISPATCH)) return nullptr;
  if (!(list.vt & VT_BYREF)) return list.parray;
  if (!list.pparray) {
    *byReferenceWithoutArray = true;
    return nullptr;
  }
  return *list.pparray;
}

// The count of an element list (supplied: converted, its failure returned; a
// negative count is E_INVALIDARG; left out: 0), and for a count above 0 the
// list, which must be supplied and hold that many objects (E_INVALIDARG), as
// an array of objects (any other form E_FAIL, as its conversion would
// answer): checked before anything reaches the host.
HRESULT VentListCount(const VARIANT& countArg, const VARIANT& listArg, LONG* count) {
  *count = 0;
  if (IsVariantMissing(countArg)) return S_OK;
  RETURN_IF_FAILED(host::GetLongFromVariant(countArg, count));
  if (*count < 0) return E_INVALIDARG;
  if (*count == 0) return S_OK;
  if (IsVariantMissing(listArg)) return E_INVALIDARG;
  const VARTYPE form = listArg.vt & ~VT_BYREF;
  if (form != (VT_ARRAY | VT_UNKNOWN) && form != (VT_ARRAY | VT_DISPATCH)) return E_FAIL;
  bool referenceWithoutArray = false;
  if (SAFEARRAY* array = VentArrayOf(listArg, &referenceWithoutArray))
    RETURN_IF_FAILED(CheckClientArray(*count, array, ClientElements::Objects));
  return referenceWithoutArray ? E_INVALIDARG : S_OK;
}

// An element list of a checked count: a failed conversion of the objects is
// E_FAIL. A count of 0 is no list.
HRESULT VentElementList(LONG count, const VARIANT& listArg, VentElements* list) {
  list->count = count;
  if (count == 0) return S_OK;
  if (FAILED(GetProxyUnksFromDispVariants(count, &listArg, &list->items)) || !list->items) return E_FAIL;
  return S_OK;
}

// A supplied value converted (the conversion's failure returned); a missing
// one marked for the host's defaults.
HRESULT VentDouble(const VARIANT& value, double* out, bool* missing) {
  *missing = IsVariantMissing(value) != 0;
  return *missing ? S_OK : host::GetDoubleFromVariant(value, out);
}
HRESULT VentLong(const VARIANT& value, LONG* out, bool* missing) {
  *missing = IsVariantMissing(value) != 0;
  return *missing ? S_OK : host::GetLongFromVariant(value, out);
}
HRESULT VentFlag(const VARIANT& value, BYTE* out, bool* missing) {
  *missing = IsVariantMissing(value) != 0;
  if (*missing) return S_OK;
  LONG converted = 0;
  RETURN_IF_FAILED(host::GetBooleanFromVariant(value, &converted));
  *out = converted != 0 ? 1 : 0;
  return S_OK;
}

}  // namespace

class CDVents : public AutomationObject<CDVents, IVentsAuto, CollectionMembers> {
 public:
  using Internal = IVentsInternal;
  static constexpr SourceFile kSource = SourceOf<IVentsAuto>(".\\src\\CooVents");
  static constexpr CollectionOptions kCollection{.applicationLine = kUnstatedLine};

  STDMETHODIMP AddExtentThirteen(LONG count, SAFEARRAY** ppProfiles, LONG extentValue, DOUBLE distance, VARIANT v1, VARIANT v2, VARIANT v3, VARIANT v4, VARIANT v5, VARIANT v6, VARIANT v7, VARIANT v8, VARIANT v9, VARIANT v10, VARIANT v11, VARIANT v12, VARIANT v13, VARIANT v14, VARIANT v15, VARIANT v16, VARIANT v17, VARIANT v18,
                                 IDispatch** ppVent) override {
    return AddVentByExtent({kVentExtentThirteen, extentValue, distance}, count, ppProfiles, {v1, v2, v3, v4, v5, v6, v7, v8, v9, v10, v11, v12, v13, v14, v15, v16, v17, v18}, ppVent);
  }
  STDMETHODIMP AddExtentFourteen(LONG count, SAFEARRAY** ppProfiles, LONG extentValue, VARIANT v1, VARIANT v2, VARIANT v3, VARIANT v4, VARIANT v5, VARIANT v6, VARIANT v7, VARIANT v8, VARIANT v9, VARIANT v10, VARIANT v11, VARIANT v12, VARIANT v13, VARIANT v14, VARIANT v15, VARIANT v16, VARIANT v17, VARIANT v18,
                                 IDispatch** ppVent) override {
    return AddVentByExtent({kVentExtentFourteen, extentValue}, count, ppProfiles, {v1, v2, v3, v4, v5, v6, v7, v8, v9, v10, v11, v12, v13, v14, v15, v16, v17, v18}, ppVent);
  }
  STDMETHODIMP AddExtentSixteen(LONG count, SAFEARRAY** ppProfiles, LONG extentValue, VARIANT v1, VARIANT v2, VARIANT v3, VARIANT v4, VARIANT v5, VARIANT v6, VARIANT v7, VARIANT v8, VARIANT v9, VARIANT v10, VARIANT v11, VARIANT v12, VARIANT v13, VARIANT v14, VARIANT v15, VARIANT v16, VARIANT v17, VARIANT v18,
                                IDispatch** ppVent) override {
    return AddVentByExtent({kVentExtentSixteen, extentValue}, count, ppProfiles, {v1, v2, v3, v4, v5, v6, v7, v8, v9, v10, v11, v12, v13, v14, v15, v16, v17, v18}, ppVent);
  }
  // The key point's reference (kind 7) must be had (E_FAIL); the arguments
  // are checked before it is asked for.
  STDMETHODIMP AddExtentKeyPoint(LONG count, SAFEARRAY** ppProfiles, IDispatch* keyPoint, LONG keyPointValue, VARIANT v1, VARIANT v2, VARIANT v3, VARIANT v4, VARIANT v5, VARIANT v6, VARIANT v7, VARIANT v8, VARIANT v9, VARIANT v10, VARIANT v11, VARIANT v12, VARIANT v13, VARIANT v14, VARIANT v15, VARIANT v16, VARIANT v17, VARIANT v18,
                                 IDispatch** ppVent) override {
    if (!keyPoint) return E_INVALIDARG;
    VentExtent extent{kVentExtentKeyPoint};
    extent.keyPoint = keyPoint;
    extent.keyPointValue = keyPointValue;
    return AddVentByExtent(extent, count, ppProfiles, {v1, v2, v3, v4, v5, v6, v7, v8, v9, v10, v11, v12, v13, v14, v15, v16, v17, v18}, ppVent);
  }

 private:
  // The profiles: at least one, a holder, an array (when there is one) that
  // holds that many objects; a result pointer.
  static HRESULT CheckProfiles(LONG count, SAFEARRAY** ppProfiles, IDispatch** ppVent) {
    if (count < 1 || !ppProfiles || !ppVent) return E_INVALIDARG;
    if (*ppProfiles) RETURN_IF_FAILED(CheckClientArray(count, *ppProfiles, ClientElements::Objects));
    return S_OK;
  }

  // The one worker of the four adders: every count is checked before
  // anything reaches the host.
  HRESULT AddVentByExtent(const VentExtent& extent, LONG count, SAFEARRAY** ppProfiles, const VentOptions& v,
                          IDispatch** ppVent) const {
    RETURN_IF_FAILED(CheckProfiles(count, ppProfiles, ppVent));
    LONG firstCount = 0, secondCount = 0;
    RETURN_IF_FAILED(VentListCount(v[0], v[1], &firstCount));
    RETURN_IF_FAILED(VentListCount(v[6], v[7], &secondCount));
    ComPtr<IUnknown> keyPoint;
    if (extent.keyPoint &&
        (FAILED(GetInternalReferenceByKind(extent.keyPoint, kVentKeyPointReference, keyPoint.put())) || !keyPoint))
      return E_FAIL;
    ComPtr<IVentsInternal> vents;
    if (FAILED(QueryInternal(&vents))) return E_FAIL;
    ComPtr<IUnknown> profiles;
    if (FAILED(CreateMultiProxyFromVariant(count, *ppProfiles, profiles.put())) || !profiles) return E_FAIL;

    VentElements first, second;
    double value3 = 0.0, value4 = 0.0, value5 = 0.0, value6 = 0.0, value9 = 0.0, value10 = 0.0, value11 = 0.0,
           value12 = 0.0, value14 = 0.0, value18 = 0.0;
    BYTE flag13 = 0, flag17 = 0;
    LONG value15 = kVentLongPreset, value16 = kVentLongPreset;
    bool m3, m4, m5, m6, m9, m10, m11, m12, m13, m14, m15, m16, m17, m18;
    RETURN_IF_FAILED(VentElementList(firstCount, v[1], &first));
    RETURN_IF_FAILED(VentDouble(v[2], &value3, &m3));
    RETURN_IF_FAILED(VentDouble(v[3], &value4, &m4));
    RETURN_IF_FAILED(VentDouble(v[4], &value5, &m5));
    RETURN_IF_FAILED(VentDouble(v[5], &value6, &m6));
    RETURN_IF_FAILED(VentElementList(secondCount, v[7], &second));
    RETURN_IF_FAILED(VentDouble(v[8], &value9, &m9));
    RETURN_IF_FAILED(VentDouble(v[9], &value10, &m10));
    RETURN_IF_FAILED(VentDouble(v[10], &value11, &m11));
    RETURN_IF_FAILED(VentDouble(v[11], &value12, &m12));
    RETURN_IF_FAILED(VentFlag(v[12], &flag13, &m13));
    RETURN_IF_FAILED(VentDouble(v[13], &value14, &m14));
    RETURN_IF_FAILED(VentLong(v[14], &value15, &m15));
    RETURN_IF_FAILED(VentLong(v[15], &value16, &m16));
    RETURN_IF_FAILED(VentFlag(v[16], &flag17, &m17));
    RETURN_IF_FAILED(VentDouble(v[17], &value18, &m18));

    // The host's defaults fill exactly the values left out.
    if (m3 || m4 || m5 || m6 || m9 || m10 || m11 || m12 || m13 || m14 || m15 || m16 || m17 || m18) {
      RETURN_IF_FAILED(host::GetNewVentDefaults(
          m3 ? &value3 : nullptr, m4 ? &value4 : nullptr, m5 ? &value5 : nullptr, m6 ? &value6 : nullptr,
          m9 ? &value9 : nullptr, m10 ? &value10 : nullptr, m11 ? &value11 : nullptr, m12 ? &value12 : nullptr,
          m18 ? &value18 : nullptr, m14 ? &value14 : nullptr, m17 ? &flag17 : nullptr, m13 ? &flag13 : nullptr,
          m15 ? &value15 : nullptr, m16 ? &value16 : nullptr, 0));
    }

    IUnknown* profileArray[1] = {profiles.Get()};
    ComPtr<IUnknown> created;
    const HRESULT hr = vents->Add(0, 1, profileArray, first.count, first.items, value3, value4, value5, value6,
                                  second.count, second.items, value9, value10, value11, value12, extent.kind,
                                  extent.value, extent.distance, keyPoint.Get(), extent.keyPointValue,
                                  flag13 ? kVentTrue : kVentFalse, value14, value15, value16,
                                  flag17 ? kVentTrue : kVentFalse, value18, created.put());
    if (FAILED(hr) || !created) return E_FAIL;
    return ReturnNewObject(created.Get(), ppVent, ZQ_SITE(0), NewObjectFailure::AllFail);
  }
};
ZQ_OBJECT_MAP_ENTRY(CDVents)
