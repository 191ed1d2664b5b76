// A draft: its object and values handed to the host's draft, then the common
// feature members; only the application, GetStyle and the suppress variable
// report.
#include "framework/blocks/FeatureMembers.h"
#include "idl/treatments.h"
#include "idl/treatments_face.h"
#include "internal/treatments.h"

class CDDraft : public AutomationObject<CDDraft, IDraftAuto, FeatureMembers> {
 public:
  static constexpr FeatureOptions kFeature{.reports = kQuietLookups};

  // The object straight into the output, unreported.
  STDMETHODIMP get_DraftObject(IDispatch** ppObject) {
    return GetDispatch(&IDraftInternal::GetDraftObject, ppObject, ZQ_DIRECT(0));
  }
  // The object's identity (a null object: E_INVALIDARG).
  STDMETHODIMP put_DraftObject(IDispatch* object) {
    return Forward(&IDraftInternal::SetDraftObject, Identity(object));
  }
  STDMETHODIMP DraftEntrySeven(LONG_PTR value) { return Forward(&IDraftInternal::ApplyDraftValueSeven, value); }
  STDMETHODIMP DraftEntryEight(LONG_PTR value) { return Forward(&IDraftInternal::ApplyDraftValueEight, value); }
  STDMETHODIMP DraftEntryNine(LONG_PTR value1, LONG_PTR value2) {
    return Forward(&IDraftInternal::ApplyDraftValuesNine, value1, value2);
  }
  // The value the second argument points to (a null pointer: E_INVALIDARG).
  STDMETHODIMP DraftEntryTen(LONG_PTR value1, LONG* value2) {
    if (!value2) return E_INVALIDARG;
    return Forward(&IDraftInternal::ApplyDraftValuesTen, value1, *value2);
  }
};
ZQ_OBJECT_MAP_ENTRY(CDDraft)
