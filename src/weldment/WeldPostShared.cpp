/*
 * Reads what weld patterns and mirrors keep in the host: their first occurrence's pattern block,
 * their input feature lists and their numbered object attributes. The block members go through
 * FirstOccurrencePattern, so a feature without occurrences fails before its pattern is touched.
 * The list members read a RecordList that lives for one call and copy out what the caller keeps.
 */
#include "weldment/WeldPostShared.h"

#include "framework/FeatureUtilities.h"
#include "framework/SectionArrays.h"
#include "host/aututil.h"
#include "host/partmodelling.h"
#include "internal/patterns.h"
#include "internal/sectionrecords.h"

namespace weldment {

namespace {

// A record list of the part-modelling services (12096), given back to them
// (12097) when it goes. What a failed listing leaves is not the list's: it is
// neither read nor given back.
class RecordList {
 public:
  HRESULT Read(IUnknown* own, LONG list) {
    GivenSections* given = sections_.put();
    RETURN_IF_FAILED(DropIfFailed(
        host::GetFeatureSections(own, list, &given->records, nullptr, &given->count, nullptr, nullptr), sections_));
    // A list without records holds none, whatever count came with it.
    if (!given->records || given->count < 0) given->count = 0;
    return S_OK;
  }
  LONG Count() const { return sections_.Get().count; }
  // The index must be below Count(), as nothing checks it here; the pointer is borrowed and gets
  // no reference of its own.
  IUnknown* Object(LONG index) const { return sections_.Get().records[index].object; }

 private:
  HeldSections sections_;
};

HRESULT FirstOccurrencePattern(IUnknown* outer, ComPtr<IPatternFeatureInternal>* pattern) {
  ComPtr<IUnknown> occurrence;
  RETURN_IF_FAILED(GetFirstFeatureOccurrence(outer, occurrence.put()));
  return QueryNonNull(occurrence.Get(), pattern);
}

}  // namespace

// The array stays the VARIANT's, so the caller must not destroy it. A type of 0x2005 (array of
// doubles) is read from parray, and 0x6005, the same by reference, through pparray; the array
// itself may still be null on S_OK.
HRESULT ArrayInVariant(const VARIANT& holder, SAFEARRAY** ppArray) {
  if ((holder.vt & VT_ARRAY) == 0) return E_INVALIDARG;
  if ((holder.vt & VT_BYREF) == 0) {
    *ppArray = holder.parray;
    return S_OK;
  }
  if (!holder.pparray) return E_INVALIDARG;
  *ppArray = *holder.pparray;
  return S_OK;
}

// Take(0) passes the item to the caller, who then releases it; on failure the output is left
// unset.
HRESULT GetFirstFeatureOccurrence(IUnknown* feature, IUnknown** ppOccurrence) {
  if (!feature || !ppOccurrence) return E_INVALIDARG;
  OccurrenceItemList list;
  RETURN_IF_FAILED(list.Read(feature));
  if (list.Count() <= 0 || !list[0]) return E_INVALIDARG;
  *ppOccurrence = list.Take(0);
  return S_OK;
}

HRESULT GetFirstOccurrenceValue(IUnknown* outer, LONG_PTR* pValue) {
  ComPtr<IPatternFeatureInternal> pattern;
  RETURN_IF_FAILED(FirstOccurrencePattern(outer, &pattern));
  LONG_PTR second = 0;  // not read
  return pattern->GetPatternValues(pValue, &second);
}

HRESULT SetFirstOccurrencePlane(IUnknown* outer, IDispatch* plane) {
  ComPtr<IPatternFeatureInternal> pattern;
  RETURN_IF_FAILED(FirstOccurrencePattern(outer, &pattern));
  return pattern->SetPatternPlane(plane);
}

HRESULT CountInputFeatures(IUnknown* own, LONG list, LONG* pCount, const ReportSite& site) {
  RecordList records;
  RETURN_IF_FAILED_AT(site, records.Read(own, list));
  *pCount = records.Count();
  return S_OK;
}

// One object that is missing or has no IDispatch fails the whole call. Only a failed listing is
// reported to the site; later failures are just returned.
HRESULT HandOutInputFeatures(IUnknown* own, LONG list, SAFEARRAY** ppFeatures, const ReportSite& site) {
  RecordList records;
  RETURN_IF_FAILED_AT(site, records.Read(own, list));
  OwnedInterfaces<IDispatch> features(static_cast<std::size_t>(records.Count()));
  for (LONG i = 0; i < records.Count(); ++i) {
    IUnknown* object = records.Object(i);
    if (!object) return E_POINTER;
    RETURN_IF_FAILED(object->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&features[i])));
    if (!features[i]) return E_POINTER;
  }
  // Made in a local: an array a failed maker leaves is not handed out.
  SafeArrayPtr made;
  RETURN_IF_FAILED(DropIfFailed(PutValuesInSafeArray(records.Count(), features.data(), made.put()), made));
  *ppFeatures = made.Detach();
  return S_OK;
}

// S_OK means the value is not null, so callers may use it without a check of their own.
HRESULT ReadObjectAttribute(IUnknown* object, LONG id, ComPtr<IUnknown>* value, const ReportSite& site) {
  RETURN_IF_FAILED_AT(site, DropIfFailed(host::GetNumberedAttribute(object, id, value->put(), nullptr), *value));
  if (!*value) return ReportFailure(E_POINTER, site);
  return S_OK;
}

}  // namespace weldment
