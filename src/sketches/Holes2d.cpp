// The two-dimensional holes of a sketch (CDHoles2d): every member one call
// of the host collection's own interface.
#include "idl/sketches.h"
#include "idl/sketches_face.h"
#include "sketches/Hole2dMembers.h"

class CDHoles2d : public AutomationObject<CDHoles2d, IHoles2dAuto, CollectionMembers, Hole2dCollectionMembers> {
 public:
  using Internal = IHoles2dInternal;
  static constexpr const IID& kDispIID = DIID_Holes2d;
  static constexpr const IID& kVtblIID = IID_IHoles2dAuto;
  static constexpr SourceFile kSource{".\\src\\Cdhols2d", "CDHoles2d::IHoles2dAutoImp"};
  static constexpr CollectionOptions kCollection{.applicationLine = 89};
};
ZQ_OBJECT_MAP_ENTRY(CDHoles2d)
