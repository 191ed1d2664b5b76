// The face offsets of a model (CDFaceOffsets): the common collection members
// (parent with fallback; the application and Item report a failed IDispatch
// query) and Add, which makes the client's objects references in the model's
// context and hands them to the host's add: the faces, the distance and its
// direction, the key point, the entity (either may be left out), the
// distance from the key point and its direction, and the blend type last.
// Add reports every failure it returns.
#include "faceedits/FaceEditOptions.h"
#include "faceedits/ModelContextReferences.h"
#include "framework/CollectionMembers.h"
#include "idl/faceedits.h"
#include "idl/faceedits_face.h"
#include "internal/faceedits.h"

class CDFaceOffsets : public AutomationObject<CDFaceOffsets, IFaceOffsetsAuto, CollectionMembers> {
 public:
  static constexpr CollectionOptions kCollection = kFaceEditCollection;

  STDMETHODIMP Add(IDispatch* facesToOffset, LONG blendType, LONG alongOrReverse, DOUBLE distance,
                   IDispatch* toReferenceEntity, IDispatch* toPoint, DOUBLE distanceFromKeyPoint,
                   LONG alongOrReverseToKeyPoint, IDispatch** ppFaceOffset) override {
    namespace refs = model_context_references;
    const ReportSite site = ZQ_SITE(kUnstatedLine);
    // What the client gave is checked before the host hears of the offset.
    if (!ppFaceOffset) return ReportFailure(E_INVALIDARG, site);
    if (!facesToOffset) return ReportFailure(E_POINTER, site);
    ComPtr<IFaceOffsetsInternal> offsets;
    RETURN_IF_FAILED_AT(site, QueryInternal(&offsets));
    ComPtr<IUnknown> context, faces;
    RETURN_IF_FAILED(refs::ContextAndReference(offsets.Get(), facesToOffset, &context, &faces, site));
    ComPtr<IUnknown> entity;
    if (toReferenceEntity) RETURN_IF_FAILED(refs::MakeReference(context.Get(), toReferenceEntity, &entity, site));
    ComPtr<IUnknown> point;
    if (toPoint) RETURN_IF_FAILED(refs::MakeReference(context.Get(), toPoint, &point, site));
    ComPtr<IUnknown> created;
    // The key point comes before the entity, the blend type last.
    const HRESULT added =
        DropIfFailed(offsets->Add(faces.Get(), distance, alongOrReverse, point.Get(), entity.Get(),
                                  distanceFromKeyPoint, alongOrReverseToKeyPoint, blendType, created.put()),
                     created);
    RETURN_IF_FAILED_AT(site, Delivered(added, created.Get()));
    return ReturnNewObject(created.Get(), ppFaceOffset, site);
  }
};
ZQ_OBJECT_MAP_ENTRY(CDFaceOffsets)
