// The delete blends of a model (CDDeleteBlends): the delete collections'
// common members and Add, which carries one reference from another context
// into the model's and hands it to the host as a VT_UNKNOWN VARIANT with the
// target. Only a failed IUnknown query of the argument is reported.
#include "faceedits/DeleteShared.h"
#include "idl/faceedits.h"
#include "idl/faceedits_face.h"
#include "internal/faceedits.h"

class CDDeleteBlends : public AutomationObject<CDDeleteBlends, IDeleteBlendsAuto, CollectionMembers> {
 public:
  static constexpr CollectionOptions kCollection = kDeleteCollection;

  STDMETHODIMP Add(IDispatch* blends, IDispatch** ppDeleteBlend) override {
    return AddNew(&IDeleteBlendsInternal::Add, ppDeleteBlend, ZQ_NEW(0).MissingIsFail().Cleared(),
                  delete_edits::TargetAndCarriedReference(blends, ZQ_SITE(kUnstatedLine)));
  }
};
ZQ_OBJECT_MAP_ENTRY(CDDeleteBlends)
