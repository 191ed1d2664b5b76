// The delete faces of a model (CDDeleteFaces): the delete collections'
// common members, Add, which carries faces from another context into the
// model's before the host makes the feature (the host's type 169), and
// AddByObject, which hands any object over as it is (type 44). Neither
// reports.
#include "faceedits/DeleteShared.h"
#include "idl/faceedits.h"
#include "idl/faceedits_face.h"
#include "internal/faceedits.h"

namespace {

constexpr LONG kDeleteFacesOfReference = 169;
constexpr LONG kDeleteFacesOfObject = 44;

}  // namespace

class CDDeleteFaces : public AutomationObject<CDDeleteFaces, IDeleteFacesAuto, CollectionMembers> {
 public:
  static constexpr CollectionOptions kCollection = kDeleteCollection;

  STDMETHODIMP Add(IDispatch* faces, IDispatch** ppDeleteFace) override {
    return AddNew(&IDeleteFacesInternal::Add, ppDeleteFace, ZQ_NEW(0).MissingIsFail().Cleared(),
                  delete_edits::CarriedReference(faces, ZQ_SITE(0)), kDeleteFacesOfReference);
  }
  STDMETHODIMP AddByObject(IDispatch* object, IDispatch** ppDeleteFace) override {
    return AddNew(&IDeleteFacesInternal::Add, ppDeleteFace, ZQ_NEW(0).MissingIsFail().Cleared(),
                  delete_edits::DeleteHostObject(object, ZQ_SITE(0)), kDeleteFacesOfObject);
  }
};
ZQ_OBJECT_MAP_ENTRY(CDDeleteFaces)
