// The face moves of a model (CDFaceMoves): the common collection members
// (parent with fallback; the application and Item report a failed IDispatch
// query) and Add, which checks the objects the move type needs before the
// host hears of the move and hands the host the client's objects as they
// came, but the direction entity. Add reports every failure it returns (an
// identity query that succeeds without an interface too: E_POINTER).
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

// The direction entity of a move type, checked before the host hears of the
// move: type 1 needs both points and takes no direction; 2 the face whose
// normal gives it (none: no direction entity); 3 the edge and 4 the plane,
// each required. A type outside 1-4, or a missing object the type needs, is
// E_INVALIDARG. Passed on as the entity's identity.
class MoveDirection : public adapt::Adapter {
 public:
  MoveDirection(LONG type, IDispatch* point1, IDispatch* point2, IDispatch* face, IDispatch* edge, IDispatch* plane) {
    switch (type) {
      case kTwoPointVector:
        checked_ = point1 && point2 ? S_OK : E_INVALIDARG;
        break;
      case kAlongFaceNormal:
        entity_ = face;
        break;
      case kAlongEdge:
        entity_ = edge;
        checked_ = edge ? S_OK : E_INVALIDARG;
        break;
      case kInPlane:
        entity_ = plane;
        checked_ = plane ? S_OK : E_INVALIDARG;
        break;
      default:
        checked_ = E_INVALIDARG;
    }
  }
  HRESULT Check() const { return checked_; }
  HRESULT Resolve() { return entity_ ? IdentityOf(entity_, &identity_, ReportSite{}) : S_OK; }
  IUnknown* Pass() const { return identity_.Get(); }

 private:
  HRESULT checked_ = S_OK;
  IDispatch* entity_ = nullptr;
  ComPtr<IUnknown> identity_;
};

}  // namespace

class CDFaceMoves : public AutomationObject<CDFaceMoves, IFaceMovesAuto, CollectionMembers> {
 public:
  static constexpr CollectionOptions kCollection = kFaceEditCollection;

  STDMETHODIMP Add(IDispatch* facesToMove, LONG moveType, LONG blendType, IDispatch* point1, IDispatch* point2,
                   IDispatch* faceAlongNormal, IDispatch* edgeAlongDirection, IDispatch* inPlane, IDispatch* fromPoint,
                   IDispatch* toPoint, DOUBLE distance, LONG alongOrReverse, DOUBLE offsetDistance,
                   LONG offsetAlongOrReverse, IDispatch** ppFaceMove) override {
    return AddNew(&IFaceMovesInternal::Add, ppFaceMove, ZQ_NEW(kUnstatedLine).Reporting(AddReports::Every),
                  facesToMove, point1, point2,
                  MoveDirection(moveType, point1, point2, faceAlongNormal, edgeAlongDirection, inPlane), distance,
                  kAddReserved, moveType, blendType, toPoint, alongOrReverse, fromPoint, offsetDistance,
                  offsetAlongOrReverse);
  }
};
ZQ_OBJECT_MAP_ENTRY(CDFaceMoves)
