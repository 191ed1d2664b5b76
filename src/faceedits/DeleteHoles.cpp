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
  using Internal = IDeleteHolesInternal;
  static constexpr SourceFile kSource = SourceOf<IDeleteHolesAuto>(".\\src\\Cddelhls");
  static constexpr CollectionOptions kCollection = kDeleteCollection;

  // The model's object is what its slot 82 gives; that slot's result is not
  // looked at (a failure passes no object, as for a parent that is no model).
  STDMETHODIMP Add(LONG value, DOUBLE size, IDispatch** ppDeleteHole) override {
    RETURN_IF_FAILED(delete_edits::StartDeleteAdd(ppDeleteHole));
    ComPtr<IDeleteHolesInternal> collection;
    RETURN_IF_FAILED(QueryInternal(&collection));
    ComPtr<IUnknown> parent;
    const HRESULT found = collection->GetParent(parent.put());
    RETURN_IF_FAILED(found);
    if (!parent) return E_FAIL;
    ComPtr<IUnknown> modelObject;
    ComPtr<IModelInternal> model;
    if (SUCCEEDED(parent->QueryInterface(IID_IModelInternal, model.put_void())) && model &&
        FAILED(model->GetPatternPartSource(modelObject.put()))) {
      modelObject = nullptr;
    }
    ComPtr<IUnknown> created;
    const HRESULT added = collection->Add(modelObject.Get(), value, size, created.put());
    return delete_edits::FinishDeleteAdd(added, created.Get(), ppDeleteHole);
  }

  STDMETHODIMP AddByObject(IDispatch* object, IDispatch** ppDeleteHole) override {
    RETURN_IF_FAILED(delete_edits::StartDeleteAdd(ppDeleteHole, {object}));
    ComPtr<IDeleteHolesInternal> collection;
    RETURN_IF_FAILED(QueryInternal(&collection));
    ComPtr<IUnknown> hostObject;
    RETURN_IF_FAILED(delete_edits::DeleteHostObjectOf(object, &hostObject, ZQ_SITE(0)));
    ComPtr<IUnknown> created;
    const HRESULT added = collection->Add(hostObject.Get(), 0, 0.0, created.put());
    return delete_edits::FinishDeleteAdd(added, created.Get(), ppDeleteHole);
  }
};
ZQ_OBJECT_MAP_ENTRY(CDDeleteHoles)
