// The delete regions of a model (CDDeleteRegions): the delete collections'
// common members and Add, which takes two references (the second first),
// carries each one that lives in another context into the model's, and hands
// both to the host as VT_UNKNOWN VARIANTs with the target. Only a failed
// IUnknown query of an argument is reported.
#include "faceedits/DeleteShared.h"
#include "idl/faceedits.h"
#include "idl/faceedits_face.h"
#include "internal/faceedits.h"

class CDDeleteRegions : public AutomationObject<CDDeleteRegions, IDeleteRegionsAuto, CollectionMembers> {
 public:
  static constexpr CollectionOptions kCollection = kDeleteCollection;

  STDMETHODIMP Add(IDispatch* first, IDispatch* second, IDispatch** ppDeleteRegion) override {
    return AddNew(&IDeleteRegionsInternal::Add, ppDeleteRegion, ZQ_NEW(0).MissingIsFail().Cleared(),
                  delete_edits::TargetAndCarriedPair(first, second, ZQ_SITE(kUnstatedLine)));
  }
};
ZQ_OBJECT_MAP_ENTRY(CDDeleteRegions)
