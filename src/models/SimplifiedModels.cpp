// The simplified models of a part: the common collection members (the count
// cleared before the host counts) and Add, which hands the host collection an
// object and gives back the collection's object for it. Nothing is reported
// but a failed IDispatch query of the application.
#include "framework/CollectionMembers.h"
#include "idl/models.h"
#include "idl/models_face.h"
#include "internal/models.h"

class CDSimplifiedModels
    : public AutomationObject<CDSimplifiedModels, ISimplifiedModelsAuto, CollectionMembers> {
 public:
  using Internal = ISimplifiedModelsInternal;
  static constexpr SourceFile kSource = SourceOf<ISimplifiedModelsAuto>(".\\src\\Cdsmdls");
  static constexpr CollectionOptions kCollection{
      .applicationLine = 82, .itemClearsOutput = true, .countClearsOutput = true};

  // An object that gives no identity is S_OK with a null output, without the
  // host; a new object missing after the host's success is E_POINTER.
  STDMETHODIMP Add(IDispatch* object, IDispatch** ppModel) override {
    if (!object || !ppModel) return E_INVALIDARG;
    *ppModel = nullptr;
    ComPtr<ISimplifiedModelsInternal> models;
    RETURN_IF_FAILED(QueryInternal(&models));
    ComPtr<IUnknown> identity;
    RETURN_IF_FAILED(object->QueryInterface(IID_IUnknown, identity.put_void()));
    if (!identity) return S_OK;
    ComPtr<IUnknown> created;
    RETURN_IF_FAILED(models->Add(identity.Get(), created.put()));
    return ReturnNewObject(created.Get(), ppModel, ZQ_SITE(0));
  }
};
ZQ_OBJECT_MAP_ENTRY(CDSimplifiedModels)
