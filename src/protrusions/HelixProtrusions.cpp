// A model's helix protrusions: the common collection members and the two helix
// adders.
#include "protrusions/HelixAdders.h"
#include "idl/protrusions.h"
#include "idl/protrusions_face.h"
#include "internal/helixes.h"

class CDHelixProtrusions
    : public AutomationObject<CDHelixProtrusions, IHelixProtrusionsAuto, CollectionMembers, HelixAdders> {
 public:
  using Internal = IHelixProtrusionsInternal;
  static constexpr const IID& kDispIID = DIID_HelixProtrusions;
  static constexpr const IID& kVtblIID = IID_IHelixProtrusionsAuto;
  static constexpr SourceFile kSource{".\\src\\Cdhlprts", "CDHelixProtrusions::IHelixProtrusionsAutoImp"};
  static constexpr CollectionOptions kCollection{.applicationLine = kUnstatedLine};
};
ZQ_OBJECT_MAP_ENTRY(CDHelixProtrusions)
