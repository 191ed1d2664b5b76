// Feature collections: a host feature list (CDFeatures) and a feature list of
// the host's docked pane (CDVorbarFeatures). Both are read-only.
#include "framework/CollectionMembers.h"
#include "idl/documents.h"
#include "idl/documents_face.h"
#include "internal/collections.h"

// Counting and items go through the host list's preliminary count: an empty
// list answers a count of 0 and Item answers S_OK with no item.
class CDFeatures : public AutomationObject<CDFeatures, IFeaturesAuto, CollectionMembers> {
 public:
  static constexpr CollectionOptions kCollection{.applicationLine = 86,
                                                 .parentLine = 119,
                                                 .countLine = 168,
                                                 .itemCountLine = 238,
                                                 .itemLine = 247,
                                                 .itemClearsOutput = true,
                                                 .precount = true};
};
ZQ_OBJECT_MAP_ENTRY(CDFeatures)

class CDVorbarFeatures : public AutomationObject<CDVorbarFeatures, IVorbarFeaturesAuto, CollectionMembers> {
 public:
  static constexpr CollectionOptions kCollection{.applicationLine = 321,
                                                 .parentLine = 354,
                                                 .countLine = 382,
                                                 .itemLine = 443,
                                                 .itemClearsOutput = true};
};
ZQ_OBJECT_MAP_ENTRY(CDVorbarFeatures)
