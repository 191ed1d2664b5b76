// A weldment's models: the collection members and two adders, from
// occurrence objects of an assembly or from a file and the reference keys of
// its occurrences; the new model is the one the part-modelling services
// resolve it to. Nothing is reported.
#include "host/partmodelling.h"
#include "idl/weldment.h"
#include "idl/weldment_face.h"
#include "internal/documents.h"
#include "internal/weldment.h"
#include "weldment/OccurrenceKeys.h"
#include "weldment/WeldmentShared.h"

namespace {

// The weldment model the host resolves a new model to, queried for IDispatch
// straight into the output.
HRESULT HandOutResolvedModel(IUnknown* created, IDispatch** ppModel) {
  if (!created) return E_POINTER;
  ComPtr<IUnknown> model;
  RETURN_IF_FAILED(DropIfFailed(host::ResolveWeldmentModel(created, model.put()), model));
  if (!model) return E_POINTER;
  return model->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(ppModel));
}

}  // namespace

class CDWeldmentModels : public AutomationObject<CDWeldmentModels, IWeldmentModelsAuto, WeldmentCollectionMembers> {
 public:
  // Type code 1 adds from the document alone; 2 and 3 from count objects (a
  // count of 0 or less: none, the host told the count).
  STDMETHODIMP AddModelByObjects(IDispatch* document, LONG type, VARIANT count, VARIANT objects,
                                 IDispatch** ppModel) override {
    if (!document || !ppModel) return E_INVALIDARG;
    weldment::OccurrenceObjects request;
    RETURN_IF_FAILED(request.Read(type, count, objects));
    ComPtr<Internal> models;
    RETURN_IF_FAILED(QueryInternal(&models));
    ComPtr<IDocumentInternal> host;
    RETURN_IF_FAILED(QueryNonNull(document, &host));
    ComPtr<IUnknown> created;
    RETURN_IF_FAILED(DropIfFailed(
        models->AddFromObjects(host.Get(), request.HostType(), request.Count(), request.Objects(), created.put()),
        created));
    return HandOutResolvedModel(created.Get(), ppModel);
  }

  // Type code 1 adds from the file alone; 2 and 3 from count keys, type code
  // 2 also reporting which keys the host took.
  STDMETHODIMP AddModelByFileAndKeys(BSTR fileName, LONG type, VARIANT count, VARIANT keyLengths, VARIANT keys,
                                     VARIANT* reportedCount, VARIANT* reportedKeys, IDispatch** ppModel) override {
    if (!fileName || !ppModel) return E_INVALIDARG;
    weldment::OccurrenceKeys request;
    RETURN_IF_FAILED(request.ReadType(type, reportedCount, reportedKeys));
    if (request.HostType() != 0) RETURN_IF_FAILED(request.ReadCounts(count, keyLengths, keys));
    RETURN_IF_FAILED(request.ProcessFile(fileName));
    ComPtr<Internal> models;
    RETURN_IF_FAILED(QueryInternal(&models));
    ComPtr<IUnknown> created;
    if (request.HostType() == 0) {
      RETURN_IF_FAILED(
          DropIfFailed(models->AddFromFile(request.File(), 0, 0, nullptr, created.put(), nullptr, nullptr), created));
    } else {
      RETURN_IF_FAILED(request.Decode(keys));
      RETURN_IF_FAILED(
          DropIfFailed(models->AddFromFile(request.File(), request.HostType(), request.Count(), request.Roadmaps(),
                                           created.put(), request.ReportedCountOut(), request.ReportedIndicesOut()),
                       created));
      RETURN_IF_FAILED(request.ReturnReportedKeys(keys, reportedCount, reportedKeys));
    }
    return HandOutResolvedModel(created.Get(), ppModel);
  }
};
ZQ_OBJECT_MAP_ENTRY(CDWeldmentModels)
