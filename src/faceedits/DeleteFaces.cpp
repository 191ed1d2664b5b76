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
  using Internal = IDeleteFacesInternal;
  static constexpr SourceFile kSource = SourceOf<IDeleteFacesAuto>(".\\src\\Cddelfcs");
  static constexpr CollectionOptions kCollection = kDeleteCollection;

  STDMETHODIMP Add(IDispatch* faces, IDispatch** ppDeleteFace) override {
    RETURN_IF_FAILED(delete_edits::StartDeleteAdd(ppDeleteFace, {faces}));
    ComPtr<IDeleteFacesInternal> collection;
    RETURN_IF_FAILED(QueryInternal(&collection));
    ComPtr<IUnknown> reference;
    RETURN_IF_FAILED(delete_edits::DeleteHostObjectOf(faces, &reference, ZQ_SITE(0)));
    ComPtr<IUnknown> target;
    RETURN_IF_FAILED(delete_edits::DeleteTargetOf(collection.Get(), &target));
    delete_edits::DeleteReferenceMapping mapping;
    RETURN_IF_FAILED(mapping.CarryInto(target.Get(), &reference));
    ComPtr<IUnknown> created;
    const HRESULT added = collection->Add(reference.Get(), kDeleteFacesOfReference, created.put());
    return delete_edits::FinishDeleteAdd(added, created.Get(), ppDeleteFace);
  }

  STDMETHODIMP AddByObject(IDispatch* object, IDispatch** ppDeleteFace) override {
    RETURN_IF_FAILED(delete_edits::StartDeleteAdd(ppDeleteFace, {object}));
    ComPtr<IDeleteFacesInternal> collection;
    RETURN_IF_FAILED(QueryInternal(&collection));
    ComPtr<IUnknown> hostObject;
    RETURN_IF_FAILED(delete_edits::DeleteHostObjectOf(object, &hostObject, ZQ_SITE(0)));
    ComPtr<IUnknown> created;
    const HRESULT added = collection->Add(hostObject.Get(), kDeleteFacesOfObject, created.put());
    return delete_edits::FinishDeleteAdd(added, created.Get(), ppDeleteFace);
  }
};
ZQ_OBJECT_MAP_ENTRY(CDDeleteFaces)
