// The body feature (CDBodyFeature): a reduced set of the common feature
// members (no feature values three and four, no second call without
// arguments, no Reorder and no suppress variable) and one entry of its own
// interface.
#include "framework/blocks/FeatureMembers.h"
#include "idl/patterns.h"
#include "idl/patterns_face.h"
#include "internal/patterns.h"

class CDBodyFeature : public AutomationObject<CDBodyFeature, IBodyFeatureAuto, FeatureMembers> {
 public:
  using Internal = IBodyFeatureInternal;  // asked for under the class's own vtable identifier

  STDMETHODIMP BodyFeatureEntryFive() override { return Forward(&IBodyFeatureInternal::BodyFeatureEntryFive); }
};
ZQ_OBJECT_MAP_ENTRY(CDBodyFeature)
