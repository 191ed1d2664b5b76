// The delete hole (CDDeleteHole): a direct edit that removes holes from a
// body. The delete items' common feature members and nothing of its own.
#include "faceedits/DeleteShared.h"
#include "idl/deletes.h"
#include "idl/deletes_face.h"
#include "internal/deletes.h"

class CDDeleteHole : public AutomationObject<CDDeleteHole, IDeleteHoleAuto, FeatureMembers> {
 public:
  using Internal = IDeleteHoleInternal;
  static constexpr SourceFile kSource = SourceOf<IDeleteHoleAuto>(".\\src\\Cddelhol");
  static constexpr FeatureOptions kFeature = kDeleteItemFeature;
};
ZQ_OBJECT_MAP_ENTRY(CDDeleteHole)
