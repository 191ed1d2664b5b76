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
  using Internal = IDeleteBlendsInternal;
  static constexpr SourceFile kSource = SourceOf<IDeleteBlendsAuto>(".\\src\\Cddlblds");
  static constexpr CollectionOptions kCollection = kDeleteCollection;

  STDMETHODIMP Add(IDispatch* blends, IDispatch** ppDeleteBlend) override {
    RETURN_IF_FAILED(delete_edits::StartDeleteAdd(ppDeleteBlend, {blends}));
    ComPtr<IDeleteBlendsInternal> collection;
    RETURN_IF_FAILED(QueryInternal(&collection));
    ComPtr<IUnknown> reference;
    RETURN_IF_FAILED(delete_edits::DeleteHostObjectOf(blends, &reference, ZQ_SITE(kUnstatedLine)));
    ComPtr<IUnknown> target;
    RETURN_IF_FAILED(delete_edits::DeleteTargetOf(collection.Get(), &target));
    delete_edits::DeleteReferenceMapping mapping;
    RETURN_IF_FAILED(mapping.CarryInto(target.Get(), &reference));
    ComPtr<IUnknown> created;
    const HRESULT added =
        collection->Add(target.Get(), delete_edits::LentReferenceVariant(reference.Get()), created.put());
    return delete_edits::FinishDeleteAdd(added, created.Get(), ppDeleteBlend);
  }
};
ZQ_OBJECT_MAP_ENTRY(CDDeleteBlends)
