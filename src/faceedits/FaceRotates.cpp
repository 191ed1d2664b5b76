// The face rotates of a model (CDFaceRotates): the common collection members
// (parent with fallback; the application and Item report a failed IDispatch
// query) and Add, which checks the objects the rotate type needs before the
// host hears of the rotate, makes them references in the model's context
// (the line axis a derived axis reference) and hands them to the host's add.
// Add reports every failure it returns.
#include "faceedits/FaceEditOptions.h"
#include "faceedits/ModelContextReferences.h"
#include "framework/CollectionMembers.h"
#include "idl/faceedits.h"
#include "idl/faceedits_face.h"
#include "internal/faceedits.h"

namespace {

// The rotate types: 1 about the line through two points, 2 about a line axis.
constexpr LONG kFaceRotatesTwoPointAxis = 1;
constexpr LONG kFaceRotatesLineAxis = 2;

// The long the host's add takes after the angle.
constexpr LONG kFaceRotatesAddReserved = 0;

}  // namespace

class CDFaceRotates : public AutomationObject<CDFaceRotates, IFaceRotatesAuto, CollectionMembers> {
 public:
  static constexpr CollectionOptions kCollection = kFaceEditCollection;

  STDMETHODIMP Add(IDispatch* facesToRotate, LONG rotateType, LONG blendType, IDispatch* point1, IDispatch* point2,
                   IDispatch* lineAxis, LONG lineAxisStartOrEnd, DOUBLE angle, IDispatch** ppFaceRotate) override {
    namespace refs = model_context_references;
    const ReportSite site = ZQ_SITE(kUnstatedLine);
    // What the client gave is checked before the host hears of the rotate:
    // the faces first, then the objects the type needs.
    if (!ppFaceRotate) return ReportFailure(E_INVALIDARG, site);
    if (!facesToRotate) return ReportFailure(E_POINTER, site);
    const bool twoPoints = rotateType == kFaceRotatesTwoPointAxis;
    if (twoPoints ? !(point1 && point2) : rotateType != kFaceRotatesLineAxis || !lineAxis)
      return ReportFailure(E_INVALIDARG, site);
    ComPtr<IFaceRotatesInternal> rotates;
    RETURN_IF_FAILED_AT(site, QueryInternal(&rotates));
    ComPtr<IUnknown> context, faces;
    RETURN_IF_FAILED(refs::ContextAndReference(rotates.Get(), facesToRotate, &context, &faces, site));
    // The references the type does not use stay null: the points for type 2,
    // the axis for type 1.
    ComPtr<IUnknown> first, second, axis;
    if (twoPoints) {
      RETURN_IF_FAILED(refs::MakeReference(context.Get(), point1, &first, site));
      RETURN_IF_FAILED(refs::MakeReference(context.Get(), point2, &second, site));
    } else {
      RETURN_IF_FAILED(refs::MakeAxisReference(context.Get(), lineAxis, &axis, site));
    }
    ComPtr<IUnknown> created;
    const HRESULT added =
        DropIfFailed(rotates->Add(faces.Get(), first.Get(), second.Get(), axis.Get(), angle, kFaceRotatesAddReserved,
                                  rotateType, blendType, lineAxisStartOrEnd, created.put()),
                     created);
    RETURN_IF_FAILED_AT(site, Delivered(added, created.Get()));
    return ReturnNewObject(created.Get(), ppFaceRotate, site);
  }
};
ZQ_OBJECT_MAP_ENTRY(CDFaceRotates)
