// What the post-weld chamfers and rounds and the weld mirrors and patterns
// share beyond the weldment feature run (WeldmentShared.h): the arrays of
// objects clients hand in inside a VARIANT, the weld pattern's and mirror's
// first occurrence with its pattern block, their input features (a record
// list of the part-modelling services), the object-valued numbered
// attributes they read, the input-feature members and the Add of their
// collections.
#pragma once

#include "framework/Adapters.h"
#include "framework/Aggregate.h"
#include "framework/AutomationUtilities.h"
#include "framework/Frame.h"
#include "framework/ObjectConversion.h"
#include "framework/blocks/PatternDefinition.h"
#include "internal/weldment.h"

namespace weldment {

// The SAFEARRAY a VARIANT holds: VT_ARRAY directly, VT_ARRAY | VT_BYREF
// through its reference (a null reference holds none). Anything else is
// E_INVALIDARG.
HRESULT ArrayInVariant(const VARIANT& holder, SAFEARRAY** ppArray);

// The first occurrence item of a feature, with the list's reference. A null
// feature or output, or a feature without a (non-null) first item, is
// E_INVALIDARG; the listing's failure is returned. The other items are
// released.
HRESULT GetFirstFeatureOccurrence(IUnknown* feature, IUnknown** ppOccurrence);

// The pattern block (IPatternFeatureInternal) of the feature's first
// occurrence: the first of slot 8's two values into the caller's output, and
// the plane object (slot 9).
HRESULT GetFirstOccurrenceValue(IUnknown* outer, LONG_PTR* pValue);
HRESULT SetFirstOccurrencePlane(IUnknown* outer, IDispatch* plane);

// The record lists under which the host keeps the input features.
inline constexpr LONG kMirrorInputFeatures = 49;
inline constexpr LONG kPatternInputFeatures = 42;

// The number of input features of the record list, or the features
// themselves as a new SAFEARRAY of IDispatch, read through the feature's own
// interface. A failed listing is reported at the site; a feature without
// an automation face fails the member with its query's failure, unreported.
HRESULT CountInputFeatures(IUnknown* own, LONG list, LONG* pCount, const ReportSite& site);
HRESULT HandOutInputFeatures(IUnknown* own, LONG list, SAFEARRAY** ppFeatures, const ReportSite& site);

// The object a numbered attribute holds (one reference): a failed read is
// reported at the site, no object is E_POINTER, reported.
HRESULT ReadObjectAttribute(IUnknown* object, LONG id, ComPtr<IUnknown>* value, const ReportSite& site);

// The Add of the weld mirrors and patterns over the collection's own
// interface, after the member nulled the output and checked the client's
// arguments: the object's identity (a failed query reported), the kind 0 or
// 1 as the host's 1 or 2 (else E_INVALIDARG, unreported), the features
// unpacked with the count, 0 too (a failure reported), the host's Add
// (unreported), the new feature handed back (a failed query reported).
template <class I>
HRESULT AddRepeated(I* collection, LONG count, SAFEARRAY* features, IDispatch* object, LONG kind, IDispatch** ppNew,
                    ReportSite site) {
  ComPtr<IUnknown> identity;
  RETURN_IF_FAILED(IdentityOf(object, &identity, site));
  LONG hostKind = 0;
  RETURN_IF_FAILED(patterns::InternalPatternType(kind, &hostKind));
  UnpackedArray list(VT_UNKNOWN, count);
  RETURN_IF_FAILED_AT(site, list.UnpackEvenEmpty(features));
  ComPtr<IUnknown> created;
  RETURN_IF_FAILED(
      DropIfFailed(collection->Add(count, list.Objects(), identity.Get(), hostKind, created.put()), created));
  return ReturnNewObject(created.Get(), ppNew, site);
}

}  // namespace weldment

// The input features of a weld mirror or pattern, kept under the class's
// record list (Class::kInputFeatures): GetInputFeatures, and their number for
// the class's member of its own name (InputFeatureCount). Reports as
// weldment::CountInputFeatures and HandOutInputFeatures say, at the member's
// site.
template <class Class, class Base>
class InputFeatureMembers : public Base {
 public:
  STDMETHODIMP GetInputFeatures(SAFEARRAY** ppFeatures) {
    return this->HandTo(HandOut<typename Class::Internal>, Output(ppFeatures), ZQ_SITE(kUnstatedLine));
  }

 protected:
  HRESULT InputFeatureCount(LONG* pCount, const ReportSite& site) const {
    return this->HandTo(Count<typename Class::Internal>, Output(pCount), site);
  }

 private:
  template <class I>
  static HRESULT Count(I* own, LONG* pCount, ReportSite site) {
    return weldment::CountInputFeatures(own, Class::kInputFeatures, pCount, site);
  }
  template <class I>
  static HRESULT HandOut(I* own, SAFEARRAY** ppFeatures, ReportSite site) {
    return weldment::HandOutInputFeatures(own, Class::kInputFeatures, ppFeatures, site);
  }
};
