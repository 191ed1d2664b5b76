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
#include "idl/treatments.h"
#include "idl/treatments_face.h"
#include "internal/treatments.h"

namespace {

// The extent kinds the adders pass, and what goes with each: a long (2 unless
// the kind has one), a double (0.0 unless kind 13), a key point (kind 72,
// else none; the host gets its reference) and its long (1 unless kind 72).
constexpr LONG kVentExtentThirteen = 13;
constexpr LONG kVentExtentFourteen = 14;
constexpr LONG kVentExtentSixteen = 16;
constexpr LONG kVentExtentKeyPoint = 72;
struct VentExtent {
  LONG kind;
  LONG value = 2;
  DOUBLE distance = 0.0;
  IDispatch* keyPoint = nullptr;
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
// answer): checked before anything but the count's conversion reaches the
// host.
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

// The profiles of an adder: at least one, a holder, an array (when there is
// one) that holds that many objects; the host gets one reference over them
// (none: E_FAIL), as the only element of its list.
class VentProfiles : public adapt::Adapter {
 public:
  VentProfiles(LONG count, SAFEARRAY** holder) : count_(count), holder_(holder) {}
  HRESULT Check() const {
    if (count_ < 1 || !holder_) return E_INVALIDARG;
    return *holder_ ? CheckClientArray(count_, *holder_, ClientElements::Objects) : S_OK;
  }
  HRESULT Resolve() {
    if (FAILED(CreateMultiProxyFromVariant(count_, *holder_, reference_.put())) || !reference_) return E_FAIL;
    list_[0] = reference_.Get();
    return S_OK;
  }
  IUnknown** Pass() { return list_; }

 private:
  LONG count_;
  SAFEARRAY** holder_;
  ComPtr<IUnknown> reference_;
  IUnknown* list_[1] = {nullptr};
};

// Everything of the creation call between the profiles and the new vent:
// the two element lists, the sixteen optional values (the host's defaults
// fill exactly those left out), the extent (a key point must be given, and
// have a reference of kind 7: E_FAIL) and the truth values as the host's.
class VentValues : public adapt::Adapter {
 public:
  VentValues(const VentExtent& extent, const VentOptions& options) : extent_(extent), v_(options) {}
  // The key point, and the element lists' counts (their conversions the
  // only host calls) against their arrays.
  HRESULT Check() const {
    if (extent_.kind == kVentExtentKeyPoint && !extent_.keyPoint) return E_INVALIDARG;
    RETURN_IF_FAILED(VentListCount(v_[0], v_[1], &counts_[0]));
    return VentListCount(v_[6], v_[7], &counts_[1]);
  }
  HRESULT Resolve();
  auto PassAll() const {
    return std::make_tuple(first_.count, first_.items, d3, d4, d5, d6, second_.count, second_.items, d9, d10, d11,
                           d12, extent_.kind, extent_.value, extent_.distance, keyPoint_.Get(), extent_.keyPointValue,
                           flag13 ? kVentTrue : kVentFalse, d14, l15, l16, flag17 ? kVentTrue : kVentFalse, d18);
  }

 private:
  VentExtent extent_;
  const VentOptions& v_;
  ComPtr<IUnknown> keyPoint_;
  mutable LONG counts_[2] = {0, 0};  // the element lists', as Check() converted them
  VentElements first_, second_;
  double d3 = 0.0, d4 = 0.0, d5 = 0.0, d6 = 0.0, d9 = 0.0, d10 = 0.0, d11 = 0.0, d12 = 0.0, d14 = 0.0, d18 = 0.0;
  BYTE flag13 = 0, flag17 = 0;
  LONG l15 = kVentLongPreset, l16 = kVentLongPreset;
};

HRESULT VentValues::Resolve() {
  if (extent_.keyPoint &&
      (FAILED(GetInternalReferenceByKind(extent_.keyPoint, kVentKeyPointReference, keyPoint_.put())) || !keyPoint_))
    return E_FAIL;
  bool m3, m4, m5, m6, m9, m10, m11, m12, m13, m14, m15, m16, m17, m18;
  RETURN_IF_FAILED(VentElementList(counts_[0], v_[1], &first_));
  RETURN_IF_FAILED(VentDouble(v_[2], &d3, &m3));
  RETURN_IF_FAILED(VentDouble(v_[3], &d4, &m4));
  RETURN_IF_FAILED(VentDouble(v_[4], &d5, &m5));
  RETURN_IF_FAILED(VentDouble(v_[5], &d6, &m6));
  RETURN_IF_FAILED(VentElementList(counts_[1], v_[7], &second_));
  RETURN_IF_FAILED(VentDouble(v_[8], &d9, &m9));
  RETURN_IF_FAILED(VentDouble(v_[9], &d10, &m10));
  RETURN_IF_FAILED(VentDouble(v_[10], &d11, &m11));
  RETURN_IF_FAILED(VentDouble(v_[11], &d12, &m12));
  RETURN_IF_FAILED(VentFlag(v_[12], &flag13, &m13));
  RETURN_IF_FAILED(VentDouble(v_[13], &d14, &m14));
  RETURN_IF_FAILED(VentLong(v_[14], &l15, &m15));
  RETURN_IF_FAILED(VentLong(v_[15], &l16, &m16));
  RETURN_IF_FAILED(VentFlag(v_[16], &flag17, &m17));
  RETURN_IF_FAILED(VentDouble(v_[17], &d18, &m18));
  if (!(m3 || m4 || m5 || m6 || m9 || m10 || m11 || m12 || m13 || m14 || m15 || m16 || m17 || m18)) return S_OK;
  return host::GetNewVentDefaults(m3 ? &d3 : nullptr, m4 ? &d4 : nullptr, m5 ? &d5 : nullptr, m6 ? &d6 : nullptr,
                                  m9 ? &d9 : nullptr, m10 ? &d10 : nullptr, m11 ? &d11 : nullptr,
                                  m12 ? &d12 : nullptr, m18 ? &d18 : nullptr, m14 ? &d14 : nullptr,
                                  m17 ? &flag17 : nullptr, m13 ? &flag13 : nullptr, m15 ? &l15 : nullptr,
                                  m16 ? &l16 : nullptr, 0);
}

}  // namespace

class CDVents : public AutomationObject<CDVents, IVentsAuto, CollectionMembers> {
 public:
  static constexpr CollectionOptions kCollection{.applicationLine = kUnstatedLine};

  STDMETHODIMP AddExtentThirteen(LONG count, SAFEARRAY** ppProfiles, LONG extentValue, DOUBLE distance, VARIANT v1, VARIANT v2, VARIANT v3, VARIANT v4, VARIANT v5, VARIANT v6, VARIANT v7, VARIANT v8, VARIANT v9, VARIANT v10, VARIANT v11, VARIANT v12, VARIANT v13, VARIANT v14, VARIANT v15, VARIANT v16, VARIANT v17, VARIANT v18,
                                 IDispatch** ppVent) override {
    return AddVent({kVentExtentThirteen, extentValue, distance}, count, ppProfiles, {v1, v2, v3, v4, v5, v6, v7, v8, v9, v10, v11, v12, v13, v14, v15, v16, v17, v18}, ppVent);
  }
  STDMETHODIMP AddExtentFourteen(LONG count, SAFEARRAY** ppProfiles, LONG extentValue, VARIANT v1, VARIANT v2, VARIANT v3, VARIANT v4, VARIANT v5, VARIANT v6, VARIANT v7, VARIANT v8, VARIANT v9, VARIANT v10, VARIANT v11, VARIANT v12, VARIANT v13, VARIANT v14, VARIANT v15, VARIANT v16, VARIANT v17, VARIANT v18,
                                 IDispatch** ppVent) override {
    return AddVent({kVentExtentFourteen, extentValue}, count, ppProfiles, {v1, v2, v3, v4, v5, v6, v7, v8, v9, v10, v11, v12, v13, v14, v15, v16, v17, v18}, ppVent);
  }
  STDMETHODIMP AddExtentSixteen(LONG count, SAFEARRAY** ppProfiles, LONG extentValue, VARIANT v1, VARIANT v2, VARIANT v3, VARIANT v4, VARIANT v5, VARIANT v6, VARIANT v7, VARIANT v8, VARIANT v9, VARIANT v10, VARIANT v11, VARIANT v12, VARIANT v13, VARIANT v14, VARIANT v15, VARIANT v16, VARIANT v17, VARIANT v18,
                                IDispatch** ppVent) override {
    return AddVent({kVentExtentSixteen, extentValue}, count, ppProfiles, {v1, v2, v3, v4, v5, v6, v7, v8, v9, v10, v11, v12, v13, v14, v15, v16, v17, v18}, ppVent);
  }
  STDMETHODIMP AddExtentKeyPoint(LONG count, SAFEARRAY** ppProfiles, IDispatch* keyPoint, LONG keyPointValue, VARIANT v1, VARIANT v2, VARIANT v3, VARIANT v4, VARIANT v5, VARIANT v6, VARIANT v7, VARIANT v8, VARIANT v9, VARIANT v10, VARIANT v11, VARIANT v12, VARIANT v13, VARIANT v14, VARIANT v15, VARIANT v16, VARIANT v17, VARIANT v18,
                                 IDispatch** ppVent) override {
    return AddVent({kVentExtentKeyPoint, 2, 0.0, keyPoint, keyPointValue}, count, ppProfiles, {v1, v2, v3, v4, v5, v6, v7, v8, v9, v10, v11, v12, v13, v14, v15, v16, v17, v18}, ppVent);
  }

 private:
  // The one creation call of the four adders: the host's own failures, a
  // missing vent and one without a face are E_FAIL; nothing reports.
  HRESULT AddVent(const VentExtent& extent, LONG count, SAFEARRAY** ppProfiles, const VentOptions& v,
                  IDispatch** ppVent) const {
    return AddNew(&IVentsInternal::Add, ppVent, NewObject{Site("Add", 0)}.AllFail(), 0, 1,
                  VentProfiles(count, ppProfiles), VentValues(extent, v));
  }
};
ZQ_OBJECT_MAP_ENTRY(CDVents)
