// The delete blend (CDDeleteBlend): a direct edit that removes blends from a
// body. The delete items' common feature members and nothing of its own.
#include "faceedits/DeleteShared.h"
#include "idl/faceedits.h"
#include "idl/faceedits_face.h"
#include "internal/faceedits.h"

class CDDeleteBlend : public AutomationObject<CDDeleteBlend, IDeleteBlendAuto, FeatureMembers> {
 public:
  static constexpr FeatureOptions kFeature = kDeleteItemFeature;
};
ZQ_OBJECT_MAP_ENTRY(CDDeleteBlend)
