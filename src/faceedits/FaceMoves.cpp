// The face moves of a model (CDFaceMoves): the common collection members
// (parent with fallback; the application and Item report a failed IDispatch
// query) and Add, which checks the objects the move type needs before the
// host hears of the move and hands the host the client's objects as they
// came, but the direction entity. Add reports every failure it returns.
#include "faceedits/FaceEditOptions.h"
#include "framework/CollectionMembers.h"
#include "idl/faceedits.h"
#include "idl/faceedits_face.h"
#include "internal/faceedits.h"

namespace {

// The move types and the direction entity each uses: 1 two points, no
// direction; 2 the face whose normal gives it (optional); 3 the edge
// (required); 4 the plane (required).
constexpr LONG kTwoPointVector = 1;
constexpr LONG kAlongFaceNormal = 2;
constexpr LONG kAlongEdge = 3;
constexpr LONG kInPlane = 4;

// The long the host's add takes after the distance.
constexpr LONG kAddReserved = 0;

// The direction object the move type takes, or null: E_INVALIDARG for a type
// outside 1-4 or a missing object the type needs.
HRESULT DirectionObject(LONG type, IDispatch* point1, IDispatch* point2, IDispatch* face, IDispatch* edge,
                        IDispatch* plane, IDispatch** direction) {
  *direction = nullptr;
  switch (type) {
    case kTwoPointVector:
      return point1 && point2 ? S_OK : E_INVALIDARG;
    case kAlongFaceNormal:
      *direction = face;
      return S_OK;
    case kAlongEdge:
      *direction = edge;
      return edge ? S_OK : E_INVALIDARG;
    case kInPlane:
      *direction = plane;
      return plane ? S_OK : E_INVALIDARG;
    default:
      return E_INVALIDARG;
  }
}

}  // namespace

class CDFaceMoves : public AutomationObject<CDFaceMoves, IFaceMovesAuto, CollectionMembers> {
 public:
  using Internal = IFaceMovesInternal;
  static constexpr SourceFile kSource = SourceOf<IFaceMovesAuto>(".\\src\\facemoves");
  static constexpr CollectionOptions kCollection = kFaceEditCollection;

  STDMETHODIMP Add(IDispatch* facesToMove, LONG moveType, LONG blendType, IDispatch* point1, IDispatch* point2,
                   IDispatch* faceAlongNormal, IDispatch* edgeAlongDirection, IDispatch* inPlane, IDispatch* fromPoint,
                   IDispatch* toPoint, DOUBLE distance, LONG alongOrReverse, DOUBLE offsetDistance,
                   LONG offsetAlongOrReverse, IDispatch** ppFaceMove) override {
    const ReportSite site = ZQ_SITE(kUnstatedLine);
    // What the client gave is checked before the host hears of the move.
    if (!ppFaceMove) return ReportFailure(E_INVALIDARG, site);
    IDispatch* directionObject = nullptr;
    RETURN_IF_FAILED_AT(site, DirectionObject(moveType, point1, point2, faceAlongNormal, edgeAlongDirection, inPlane,
                                              &directionObject));
    IUnknown* outer = nullptr;
    RETURN_IF_FAILED_AT(site, GetControllingUnknown(&outer));
    ComPtr<IFaceMovesInternal> moves;
    RETURN_IF_FAILED_AT(site, QueryInternal(&moves));
    ComPtr<IUnknown> direction;
    if (directionObject) RETURN_IF_FAILED(IdentityOf(directionObject, &direction, site));
    ComPtr<IUnknown> created;
    const HRESULT added = moves->Add(facesToMove, point1, point2, direction.Get(), distance, kAddReserved, moveType,
                                     blendType, toPoint, alongOrReverse, fromPoint, offsetDistance,
                                     offsetAlongOrReverse, created.put());
    RETURN_IF_FAILED_AT(site, Delivered(added, created.Get()));
    return ReturnNewObject(created.Get(), ppFaceMove, site);
  }
};
ZQ_OBJECT_MAP_ENTRY(CDFaceMoves)
