// A model's chamfers: the common collection members and three Adds, each one
// call of the host's chamfer collection; only the reference object's query
// and the new chamfer's IDispatch query report.
#include "framework/AutomationUtilities.h"
#include "framework/CollectionMembers.h"
#include "idl/treatments.h"
#include "idl/treatments_face.h"
#include "internal/treatments.h"

namespace {

// The count against the sets the host reads, before any host call: sets
// given as an array (held or referenced) hold that many (E_INVALIDARG).
HRESULT CheckChamferSets(LONG count, const VARIANT& sets) {
  if (!(sets.vt & VT_ARRAY)) return S_OK;
  return CheckArrayCount(count, (sets.vt & VT_BYREF) ? (sets.pparray ? *sets.pparray : nullptr) : sets.parray);
}

}  // namespace

class CDChamfers : public AutomationObject<CDChamfers, IChamfersAuto, CollectionMembers> {
 public:
  static constexpr CollectionOptions kCollection{
      .applicationLine = kUnstatedLine, .parentLine = kUnstatedLine, .itemLine = kUnstatedLine};

  // The sets VARIANT passes as it came, whatever it holds: the host reads it
  // (its count checked first).
  STDMETHODIMP AddEqualSetback(LONG count, VARIANT sets, double setback, IDispatch** ppChamfer) {
    RETURN_IF_FAILED(CheckChamferSets(count, sets));
    return GetDispatch(&IChamfersInternal::AddEqualSetback, ppChamfer, ZQ_ON_SUCCESS(kUnstatedLine), count, sets,
                       setback);
  }
  // The two forms from a reference object differ only in the host's slot.
  STDMETHODIMP AddUnequalSetback(IDispatch* reference, LONG count, VARIANT sets, double value1, double value2,
                                 IDispatch** ppChamfer) {
    RETURN_IF_FAILED(CheckChamferSets(count, sets));
    return GetDispatch(&IChamfersInternal::AddUnequalSetback, ppChamfer, ZQ_ON_SUCCESS(kUnstatedLine),
                       Identity(reference, ZQ_SITE(kUnstatedLine)), count, sets, value1, value2);
  }
  STDMETHODIMP AddSetbackAngle(IDispatch* reference, LONG count, VARIANT sets, double value1, double value2,
                               IDispatch** ppChamfer) {
    RETURN_IF_FAILED(CheckChamferSets(count, sets));
    return GetDispatch(&IChamfersInternal::AddSetbackAngle, ppChamfer, ZQ_ON_SUCCESS(kUnstatedLine),
                       Identity(reference, ZQ_SITE(kUnstatedLine)), count, sets, value1, value2);
  }
};
ZQ_OBJECT_MAP_ENTRY(CDChamfers)
