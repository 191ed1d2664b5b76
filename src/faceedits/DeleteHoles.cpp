// The delete holes of a model (CDDeleteHoles): the delete collections'
// common members, Add, which hands the host a long and a double with the
// object the owning model gives (none when the parent is no model), and
// AddByObject, which hands over one client's host object with 0 and 0.0.
// Neither reports, maps references or opens a bracket.
#include "faceedits/DeleteShared.h"
#include "idl/faceedits.h"
#include "idl/faceedits_face.h"
#include "internal/faceedits.h"
#include "internal/documents.h"

class CDDeleteHoles : public AutomationObject<CDDeleteHoles, IDeleteHolesAuto, CollectionMembers> {
 public:
  static constexpr CollectionOptions kCollection = kDeleteCollection;

  STDMETHODIMP Add(LONG value, DOUBLE size, IDispatch** ppDeleteHole) override {
    return AddNew(&IDeleteHolesInternal::Add, ppDeleteHole, ZQ_NEW(0).MissingIsFail().Cleared(),
                  delete_edits::ModelPatternSource(), value, size);
  }
  STDMETHODIMP AddByObject(IDispatch* object, IDispatch** ppDeleteHole) override {
    return AddNew(&IDeleteHolesInternal::Add, ppDeleteHole, ZQ_NEW(0).MissingIsFail().Cleared(),
                  delete_edits::DeleteHostObject(object, ZQ_SITE(0)), 0, 0.0);
  }
};
ZQ_OBJECT_MAP_ENTRY(CDDeleteHoles)
