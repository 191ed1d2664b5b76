// Split curves: the item (CDSplitCurve: the newer common feature members, the
// construction members, and Edit, which replaces its curves and splitting
// elements inside the reference-setting sequence, passing the feature's
// current input) and the collection (CDSplitCurves: Add from both lists and
// the host's test of a list of curves). The lists and Edit are the
// object-list block's (framework/blocks/ObjectListEdit.h).
#include "framework/CollectionMembers.h"
#include "framework/blocks/ConstructionMembers.h"
#include "framework/blocks/ObjectListEdit.h"
#include "idl/curves.h"
#include "idl/curves_face.h"
#include "internal/curves.h"

class CDSplitCurve : public AutomationObject<CDSplitCurve, ISplitCurveAuto, FeatureMembers, ConstructionMembers,
                                             ObjectListMembers> {
 public:
  static constexpr const FeatureOptions& kFeature = kSplitFeature;
  static constexpr auto kListEdit = &ISplitCurveInternal::Edit;
};
ZQ_OBJECT_MAP_ENTRY(CDSplitCurve)

class CDSplitCurves : public AutomationObject<CDSplitCurves, ISplitCurvesAuto, CollectionMembers, ObjectListMembers> {
 public:
  static constexpr CollectionOptions kCollection = kFallbackCollection;

  STDMETHODIMP AreCurvesValid(LONG count, SAFEARRAY** ppCurves, VARIANT_BOOL* pValid) override {
    return AskHost(&ISplitCurvesInternal::AreCurvesValid, pValid, ZQ_SITE(kUnstatedLine),
                   object_lists::HostObjects(count, ppCurves));
  }
};
ZQ_OBJECT_MAP_ENTRY(CDSplitCurves)
