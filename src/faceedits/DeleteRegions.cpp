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
  using Internal = IDeleteRegionsInternal;
  static constexpr SourceFile kSource = SourceOf<IDeleteRegionsAuto>(".\\src\\Cddelrgs");
  static constexpr CollectionOptions kCollection = kDeleteCollection;

  STDMETHODIMP Add(IDispatch* first, IDispatch* second, IDispatch** ppDeleteRegion) override {
    const ReportSite site = ZQ_SITE(kUnstatedLine);
    RETURN_IF_FAILED(delete_edits::StartDeleteAdd(ppDeleteRegion, {first, second}));
    ComPtr<IDeleteRegionsInternal> collection;
    RETURN_IF_FAILED(QueryInternal(&collection));
    ComPtr<IUnknown> target;
    RETURN_IF_FAILED(delete_edits::DeleteTargetOf(collection.Get(), &target));
    // The second reference, then the first, each carried on its own.
    delete_edits::DeleteReferenceMapping mapping;
    ComPtr<IUnknown> secondReference;
    RETURN_IF_FAILED(delete_edits::DeleteHostObjectOf(second, &secondReference, site));
    RETURN_IF_FAILED(mapping.CarryInto(target.Get(), &secondReference));
    ComPtr<IUnknown> firstReference;
    RETURN_IF_FAILED(delete_edits::DeleteHostObjectOf(first, &firstReference, site));
    RETURN_IF_FAILED(mapping.CarryInto(target.Get(), &firstReference));
    ComPtr<IUnknown> created;
    const HRESULT added =
        collection->Add(target.Get(), delete_edits::LentReferenceVariant(firstReference.Get()),
                        delete_edits::LentReferenceVariant(secondReference.Get()), created.put());
    return delete_edits::FinishDeleteAdd(added, created.Get(), ppDeleteRegion);
  }
};
ZQ_OBJECT_MAP_ENTRY(CDDeleteRegions)
