// A model's rounds and blends: the common collection members and four Adds.
// Add rounds the sets a VARIANT holds (as their host objects); AddVariable
// rounds the objects two groups of references stand for; AddBlend blends
// selected sets, each first combined into one reference
// (CreateSetProxiesFromVariant); AddSurfaceBlend blends two single objects.
// Only the new feature's IDispatch query reports in Add and AddBlend;
// AddVariable also reports its reference queries and option conversions,
// AddSurfaceBlend every step of building its arrays and its conversions.
#include <algorithm>
#include <limits>
#include <memory>
#include <vector>

#include "framework/AutomationUtilities.h"
#include "framework/CollectionMembers.h"
#include "host/aututil.h"
#include "host/fwautomation.h"
#include "idl/treatments.h"
#include "idl/treatments_face.h"
#include "internal/documents.h"
#include "internal/proxies.h"
#include "internal/treatments.h"

namespace {

// The SAFEARRAY a VARIANT holds, through its reference when VT_BYREF is set.
SAFEARRAY* RoundArrayOf(const VARIANT& value) {
  if (value.vt & VT_BYREF) return value.pparray ? *value.pparray : nullptr;
  return value.parray;
}

// A VARIANT of type VT_ARRAY alone (no element type) over an array this
// holder owns and destroys.
class RoundBareArray {
 public:
  RoundBareArray() { VariantInit(&value_); }
  RoundBareArray(const RoundBareArray&) = delete;
  RoundBareArray& operator=(const RoundBareArray&) = delete;
  SAFEARRAY** put() { return array_.put(); }
  // Forgets the array without destroying it (what a failed call left).
  SAFEARRAY* Detach() { return array_.Detach(); }
  const VARIANT& Get() {
    value_.vt = VT_ARRAY;
    value_.parray = array_.Get();
    return value_;
  }

 private:
  SafeArrayPtr array_;
  VARIANT value_;
};

// One member of a selected set at a time: S_OK with an element, or false
// when the enumerator fails, fetches nothing or hands out a null element.
bool RoundNextMember(IMemberEnumerator* members, ComPtr<IUnknown>* element) {
  ULONG fetched = 0;
  const HRESULT hr = DropIfFailed(members->Next(1, element->put(), &fetched), *element);
  if (FAILED(hr) || fetched == 0 || !*element) {
    *element = nullptr;
    return false;
  }
  return true;
}

// The one reference a selected set combines its members into: the members
// counted, then collected as their host objects (a set that yields another
// number of members the second time is E_FAIL), then the set's model makes
// the combined reference over them.
HRESULT CombineSet(IUnknown* set, ComPtr<IUnknown>* combined) {
  if (!set) return E_INVALIDARG;
  ComPtr<IMemberEnumerator> members;
  RETURN_IF_FAILED(QueryNonNull(set, &members));
  RETURN_IF_FAILED(members->Reset());
  LONG counted = 0;
  for (ComPtr<IUnknown> element; counted < std::numeric_limits<LONG>::max() && RoundNextMember(members.Get(), &element);)
    ++counted;
  OwnedInterfaces<IUnknown> objects(static_cast<std::size_t>(counted));
  RETURN_IF_FAILED(members->Reset());
  LONG collected = 0;
  for (ComPtr<IUnknown> element; collected < counted && RoundNextMember(members.Get(), &element); ++collected) {
    ComPtr<IDispatch> dispatch;
    RETURN_IF_FAILED(element->QueryInterface(IID_IDispatch, dispatch.put_void()));
    if (!dispatch) return E_POINTER;
    IUnknown*& slot = objects[static_cast<std::size_t>(collected)];
    const HRESULT converted = DropIfFailed(host::GetInternalObjectFromDispatch(dispatch.Get(), &slot), slot);
    RETURN_IF_FAILED(Delivered(converted, slot));
  }
  if (collected != counted) return E_FAIL;
  ComPtr<IReferenceProxy> proxy;
  RETURN_IF_FAILED(QueryNonNull(set, &proxy));
  ComPtr<IModelInternal> model;
  RETURN_IF_FAILED(FetchAs(proxy.Get(), &IReferenceProxy::GetModelObject, &model));
  RETURN_IF_FAILED(DropIfFailed(model->CombineReferences(counted, objects.data(), combined->put()), *combined));
  return *combined ? S_OK : E_POINTER;
}

// The combined references of count selected sets, as a zero-based array of
// VT_UNKNOWN held in a VARIANT of type VT_ARRAY alone. The sets are an array
// of objects (checked against the count) or, for a count of exactly 1, one
// object (another count with one object is E_INVALIDARG: nothing would reach
// the host). The count is checked before the working array is allocated.
HRESULT CreateSetProxiesFromVariant(LONG count, const VARIANT& sets, RoundBareArray* result) {
  if (count < 0) return E_INVALIDARG;
  SAFEARRAY* array = nullptr;
  IDispatch* object = nullptr;
  if (sets.vt & VT_ARRAY) {
    array = RoundArrayOf(sets);
    RETURN_IF_FAILED(CheckClientArray(count, array, ClientElements::Objects));
  } else {
    if ((sets.vt & VT_TYPEMASK) != VT_DISPATCH) return E_FAIL;
    if (count != 1) return E_INVALIDARG;
    object = (sets.vt & VT_BYREF) ? (sets.ppdispVal ? *sets.ppdispVal : nullptr) : sets.pdispVal;
    if (!object) return E_INVALIDARG;
  }
  const std::size_t n = static_cast<std::size_t>(count);
  OwnedInterfaces<IUnknown> entries(n);
  if (array) {
    if (count > 0) RETURN_IF_FAILED(DropIfFailed(GetValuesFromSafeArray(array, count, entries.data()), entries));
  } else {
    object->AddRef();
    entries[0] = object;
  }
  for (std::size_t i = 0; i < n; ++i) {
    ComPtr<IUnknown> combined;
    RETURN_IF_FAILED(CombineSet(entries[i], &combined));
    entries[i]->Release();
    entries[i] = combined.Detach();
  }
  return DropIfFailed(PutValuesInSafeArray(count, entries.data(), result->put()), *result);
}

// A one-element VARIANT array (type VT_ARRAY alone) holding the host object
// behind a client's object; each failing step reported at the site.
HRESULT RoundSingleObject(IDispatch* object, RoundBareArray* result, const ReportSite& site) {
  ComPtr<IUnknown> internal;
  RETURN_IF_FAILED_AT(site, DropIfFailed(host::GetInternalObjectFromDispatch(object, internal.put()), internal));
  if (!internal) return ReportFailure(E_POINTER, site);
  IUnknown* element = internal.Get();
  RETURN_IF_FAILED_AT(site, DropIfFailed(PutValuesInSafeArray(1, &element, result->put()), *result));
  return S_OK;
}

// The option flags of the blend add for a surface blend's shape (2-6; any
// other value sets none).
LONG SurfaceBlendShapeFlag(LONG shape) {
  switch (shape) {
    case 2: return 0x800;
    case 3: return 0x040;
    case 4: return 0x200;
    case 5: return 0x020;
    case 6: return 0x080;
    default: return 0;
  }
}

// The defaults of the variable round's four options.
constexpr LONG kVariableRoundDefaults[4] = {66, 68, 71, 152};

// The objects a group of references stands for, in order, into one array:
// each reference's count is read twice (sizing, then filling), so a reference
// whose count changed in between (more than the room left, or a total other
// than the one counted) is E_FAIL, a negative count on the filling pass
// E_UNEXPECTED; each failing query or read reported.
class RoundReferencedObjects {
 public:
  explicit RoundReferencedObjects(const ReportSite& site) : site_(site) {}

  HRESULT Count(const UnpackedArray& references, LONG count) {
    LONG total = 0;
    for (LONG i = 0; i < count; ++i) {
      LONG n = 0;
      RETURN_IF_FAILED(ReadCount(references.Object(i), &n));
      if (n > 0) {
        if (n > std::numeric_limits<LONG>::max() - total) return E_OUTOFMEMORY;
        total += n;
      }
    }
    objects_ = std::make_unique<OwnedInterfaces<IUnknown>>(static_cast<std::size_t>(total));
    return S_OK;
  }

  // Fills the objects in; `filled(position, n)` is told where each
  // reference's objects went.
  template <class Filled>
  HRESULT Fill(const UnpackedArray& references, LONG count, Filled&& filled) {
    const LONG total = Total();
    LONG position = 0;
    for (LONG i = 0; i < count; ++i) {
      ComPtr<IReferenceProxy> proxy;
      LONG n = 0;
      RETURN_IF_FAILED(ReadCount(references.Object(i), &n, &proxy));
      if (n < 0) return E_UNEXPECTED;  // never handed to the host as the room it may fill
      if (n > total - position) return E_FAIL;
      LONG given = n;
      IUnknown** room = objects_->data() ? objects_->data() + position : nullptr;
      std::span<IUnknown*> filledRoom(room, room ? static_cast<std::size_t>(n) : 0);
      RETURN_IF_FAILED_AT(site_, DropIfFailed(proxy->GetReferencedObjects(&given, room), filledRoom));
      if (given > n) return E_FAIL;
      if (n > 0) {
        filled(position, n);
        position += n;
      }
    }
    return position == total ? S_OK : E_FAIL;
  }

  LONG Total() const { return static_cast<LONG>(objects_->size()); }
  IUnknown** data() { return objects_->data(); }

 private:
  HRESULT ReadCount(IUnknown* reference, LONG* n, ComPtr<IReferenceProxy>* kept = nullptr) {
    ComPtr<IReferenceProxy> proxy;
    RETURN_IF_FAILED_AT(site_, QueryNonNull(reference, &proxy));
    RETURN_IF_FAILED_AT(site_, proxy->GetReferencedCount(n));
    if (kept) *kept = std::move(proxy);
    return S_OK;
  }

  ReportSite site_;
  std::unique_ptr<OwnedInterfaces<IUnknown>> objects_;
};

}  // namespace

class CDRounds : public AutomationObject<CDRounds, IRoundsAuto, CollectionMembers> {
 public:
  static constexpr CollectionOptions kCollection{
      .applicationLine = kUnstatedLine, .parentLine = kUnstatedLine, .itemLine = kUnstatedLine};

  // The sets: an array of objects (VT_UNKNOWN only by reference), of
  // IDispatch or of VARIANTs holding IDispatch, checked against the count;
  // each becomes its host object in a VT_ARRAY | VT_UNKNOWN array. The five
  // values pass unchanged, then six more (the second VT_I4 0, the others
  // empty).
  STDMETHODIMP Add(LONG count, VARIANT sets, VARIANT value1, VARIANT value2, VARIANT value3, VARIANT value4,
                   VARIANT value5, IDispatch** ppRound) {
    if (!ppRound) return E_INVALIDARG;
    const VARTYPE base = sets.vt & VT_TYPEMASK;
    const bool byReference = (sets.vt & VT_BYREF) != 0;
    if (!(sets.vt & VT_ARRAY) || (base != VT_UNKNOWN && base != VT_DISPATCH && base != VT_VARIANT)) return E_FAIL;
    if (!byReference && base == VT_UNKNOWN) return E_FAIL;
    SAFEARRAY* array = RoundArrayOf(sets);
    RETURN_IF_FAILED(CheckClientArray(count, array, ClientElements::Objects));
    ComPtr<IRoundsInternal> rounds;
    RETURN_IF_FAILED(QueryInternal(&rounds));
    const auto n = static_cast<std::size_t>(count);
    OwnedInterfaces<IUnknown> objects(n);
    if (byReference || base == VT_DISPATCH) {
      // Unpacked as IDispatch; elements of an array that need not hold
      // IDispatch (VT_UNKNOWN, VT_VARIANT) are each asked for it here.
      UnpackedArray dispatches(VT_DISPATCH, count);
      RETURN_IF_FAILED(dispatches.Unpack(array));
      for (LONG i = 0; i < count; ++i) {
        if (!dispatches[i]) continue;  // no object: CreateSafeArrayFromValues refuses the null
        auto* dispatch = static_cast<IDispatch*>(dispatches[i]);
        ComPtr<IDispatch> asked;
        if (base != VT_DISPATCH) {
          RETURN_IF_FAILED(QueryNonNull(dispatches.Object(i), &asked));
          dispatch = asked.Get();
        }
        IUnknown*& slot = objects[static_cast<std::size_t>(i)];
        const HRESULT converted = DropIfFailed(host::GetInternalObjectFromDispatch(dispatch, &slot), slot);
        RETURN_IF_FAILED(Delivered(converted, slot));
      }
    } else {
      std::vector<Variant> elements(n);
      std::vector<VARIANT*> addresses(n);
      for (std::size_t i = 0; i < n; ++i) addresses[i] = &elements[i];
      if (count > 0) {
        // What a failed unpacking left in the elements is not the library's.
        const HRESULT unpacked = GetValuesFromSafeArray(array, count, addresses.data());
        for (Variant& element : elements) (void)DropIfFailed(unpacked, element);
        RETURN_IF_FAILED(unpacked);
      }
      for (std::size_t i = 0; i < n; ++i) {
        IDispatch* dispatch = RoundDispatchIn(elements[i]);
        if (!dispatch) continue;
        const HRESULT converted =
            DropIfFailed(host::GetInternalObjectFromDispatch(dispatch, &objects[i]), objects[i]);
        RETURN_IF_FAILED(Delivered(converted, objects[i]));
      }
    }
    SafeArrayPtr built;
    RETURN_IF_FAILED(CreateSafeArrayFromValues(count, objects.data(), VT_UNKNOWN, built.put()));
    Variant internalSets;
    internalSets.vt = VT_ARRAY | VT_UNKNOWN;
    internalSets.parray = built.Detach();
    Variant zero, empty;
    zero.vt = VT_I4;
    zero.lVal = 0;
    ComPtr<IUnknown> created;
    RETURN_IF_FAILED(DropIfFailed(rounds->Add(count, internalSets, value1, value2, value3, value4, value5, empty, zero,
                                              empty, empty, empty, empty, created.put()),
                                  created));
    return ReturnNewObject(created.Get(), ppRound, ZQ_SITE(kUnstatedLine), NewObjectFailure::MissingIsFail);
  }

  // The first objects' referenced objects (one long 2 and one double 0.0
  // each), the second objects' and the client's values, the four options
  // (defaults 66, 68, 71, 152), then 154 and 0. The counts the host gets are
  // the client's.
  STDMETHODIMP AddVariable(LONG firstCount, SAFEARRAY** ppFirst, LONG secondCount, SAFEARRAY** ppSecond,
                           SAFEARRAY** ppValues, VARIANT option1, VARIANT option2, VARIANT option3, VARIANT option4,
                           IDispatch** ppRound) {
    const ReportSite site = ZQ_SITE(kUnstatedLine);
    if (!ppFirst || !ppSecond || !ppValues || !ppRound) return E_INVALIDARG;
    RETURN_IF_FAILED(CheckClientArray(firstCount, *ppFirst, ClientElements::Objects));
    RETURN_IF_FAILED(CheckClientArray(secondCount, *ppSecond, ClientElements::Objects));
    RETURN_IF_FAILED(CheckClientArray(secondCount, *ppValues, ClientElements::Doubles));
    ComPtr<IRoundsInternal> rounds;
    RETURN_IF_FAILED(QueryInternal(&rounds));
    UnpackedArray first(VT_UNKNOWN, firstCount);
    RETURN_IF_FAILED(first.Unpack(*ppFirst));
    UnpackedArray second(VT_UNKNOWN, secondCount);
    RETURN_IF_FAILED(second.Unpack(*ppSecond));
    std::vector<double> values(static_cast<std::size_t>(secondCount));
    if (secondCount > 0) RETURN_IF_FAILED(GetValuesFromSafeArray(*ppValues, secondCount, values.data()));

    RoundReferencedObjects firstObjects(site);
    RETURN_IF_FAILED(firstObjects.Count(first, firstCount));
    const auto firstTotal = static_cast<std::size_t>(firstObjects.Total());
    std::vector<LONG> longs(firstTotal, 2);
    std::vector<double> doubles(firstTotal, 0.0);
    RETURN_IF_FAILED(firstObjects.Fill(first, firstCount, [&](LONG position, LONG n) {
      std::fill_n(doubles.begin() + position, n, 0.0);
    }));
    RoundReferencedObjects secondObjects(site);
    RETURN_IF_FAILED(secondObjects.Count(second, secondCount));
    RETURN_IF_FAILED(secondObjects.Fill(second, secondCount, [](LONG, LONG) {}));

    const VARIANT* options[4] = {&option1, &option2, &option3, &option4};
    LONG chosen[4] = {};
    for (int i = 0; i < 4; ++i) {
      chosen[i] = kVariableRoundDefaults[i];
      if (!IsVariantMissing(*options[i])) RETURN_IF_FAILED_AT(site, host::GetLongFromVariant(*options[i], &chosen[i]));
    }
    LONG backLong = 0;
    double back[3] = {0.0, 0.0, 0.0};
    ComPtr<IUnknown> created;
    RETURN_IF_FAILED(
        DropIfFailed(rounds->AddVariable(firstCount, firstObjects.data(), longs.data(), doubles.data(), secondCount,
                                         secondObjects.data(), values.data(), chosen[0], chosen[1], chosen[2],
                                         chosen[3], 154, 0, &backLong, &back[0], &back[1], &back[2], created.put()),
                     created));
    return ReturnNewObject(created.Get(), ppRound, site, NewObjectFailure::MissingIsFail);
  }

  // The selected sets combined, an empty VARIANT, the three arrays (the
  // first an array, the others arrays or left out), the Boolean (left out:
  // 0), the option flag 0x100 and 1.0.
  STDMETHODIMP AddBlend(LONG count, VARIANT sets, VARIANT array1, VARIANT array2, VARIANT array3, VARIANT flag,
                        IDispatch** ppBlend) {
    if (!ppBlend) return E_INVALIDARG;
    if (!(array1.vt & VT_ARRAY)) return E_FAIL;
    for (const VARIANT* optional : {&array2, &array3})
      if (!IsVariantMissing(*optional) && !(optional->vt & VT_ARRAY)) return E_FAIL;
    RoundBareArray combined;
    RETURN_IF_FAILED(CreateSetProxiesFromVariant(count, sets, &combined));
    ComPtr<IRoundsInternal> rounds;
    RETURN_IF_FAILED(QueryInternal(&rounds));
    LONG boolean = 0;
    if (!IsVariantMissing(flag)) RETURN_IF_FAILED(host::GetBooleanFromVariant(flag, &boolean));
    Variant empty;
    ComPtr<IUnknown> created;
    RETURN_IF_FAILED(DropIfFailed(
        rounds->AddBlend(count, combined.Get(), empty, array1, array2, array3, boolean, 0x100, 1.0, created.put()),
        created));
    return ReturnNewObject(created.Get(), ppBlend, ZQ_SITE(kUnstatedLine), NewObjectFailure::MissingIsFail);
  }

  // The two objects' host objects and the value, each as a one-element array
  // (type VT_ARRAY alone), the two values, the Boolean (left out or not
  // convertible: 0), the option flags (0x101; 0x002 and 0x004 for an option
  // of 1, 0x008 and 0x010 for a flag of VARIANT_TRUE, one bit for the shape)
  // and the shape value (left out: 1.0).
  STDMETHODIMP AddSurfaceBlend(IDispatch* first, LONG firstOption, IDispatch* second, LONG secondOption, double value,
                               VARIANT_BOOL firstFlag, VARIANT_BOOL secondFlag, VARIANT value1, VARIANT value2,
                               VARIANT flag, VARIANT shape, VARIANT shapeValue, IDispatch** ppBlend) {
    const ReportSite site = ZQ_SITE(kUnstatedLine);
    if (!ppBlend) return E_INVALIDARG;
    if (!first || !second) return ReportFailure(E_INVALIDARG, site);
    RoundBareArray firstArray, secondArray, valueArray;
    RETURN_IF_FAILED(RoundSingleObject(first, &firstArray, site));
    RETURN_IF_FAILED(RoundSingleObject(second, &secondArray, site));
    RETURN_IF_FAILED_AT(site, DropIfFailed(PutValuesInSafeArray(1, &value, valueArray.put()), valueArray));
    LONG options = 0x101;
    if (firstOption == 1) options |= 0x002;
    if (secondOption == 1) options |= 0x004;
    if (firstFlag == VARIANT_TRUE) options |= 0x008;
    if (secondFlag == VARIANT_TRUE) options |= 0x010;
    ComPtr<IRoundsInternal> rounds;
    RETURN_IF_FAILED(QueryInternal(&rounds));
    LONG boolean = 0;
    if (!IsVariantMissing(flag) && FAILED(host::GetBooleanFromVariant(flag, &boolean))) boolean = 0;
    if (!IsVariantMissing(shape)) {
      LONG kind = 0;
      RETURN_IF_FAILED_AT(site, host::GetLongFromVariant(shape, &kind));
      options |= SurfaceBlendShapeFlag(kind);
    }
    double blendValue = 1.0;
    if (!IsVariantMissing(shapeValue)) RETURN_IF_FAILED_AT(site, host::GetDoubleFromVariant(shapeValue, &blendValue));
    ComPtr<IUnknown> created;
    RETURN_IF_FAILED(DropIfFailed(rounds->AddBlend(1, firstArray.Get(), secondArray.Get(), valueArray.Get(), value1,
                                                   value2, boolean, options, blendValue, created.put()),
                                  created));
    return ReturnNewObject(created.Get(), ppBlend, site, NewObjectFailure::MissingIsFail);
  }

 private:
  // The IDispatch a VARIANT element holds (through its reference), or null.
  static IDispatch* RoundDispatchIn(const VARIANT& element) {
    if ((element.vt & VT_TYPEMASK) != VT_DISPATCH || (element.vt & VT_ARRAY)) return nullptr;
    if (element.vt & VT_BYREF) return element.ppdispVal ? *element.ppdispVal : nullptr;
    return element.pdispVal;
  }
};
ZQ_OBJECT_MAP_ENTRY(CDRounds)
