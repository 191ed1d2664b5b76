// Split faces: the item (CDSplitFace: the newer common feature members, the
// construction members, the related-object list, and Edit, which replaces its
// targets and tools inside the reference-setting sequence) and the collection
// (CDSplitFaces: Add from both lists, the host's tests of targets and of a
// tool for them). The lists and Edit are the object-list block's
// (framework/blocks/ObjectListEdit.h).
#include "framework/CollectionMembers.h"
#include "framework/blocks/ConstructionMembers.h"
#include "framework/blocks/ObjectListEdit.h"
#include "idl/surfaces.h"
#include "idl/surfaces_face.h"
#include "internal/surfaces.h"

namespace {

// The tool of IsValidTool: a null one is E_INVALIDARG before any host call;
// it must answer IUnknown (a refusal returned unreported) and is passed on as
// the client gave it.
class QueriedTool : public adapt::Identity {
 public:
  explicit QueriedTool(IDispatch* tool) : Identity(tool), tool_(tool) {}
  IDispatch* Pass() const { return tool_; }

 private:
  IDispatch* tool_;
};

}  // namespace

class CDSplitFace : public AutomationObject<CDSplitFace, ISplitFaceAuto, FeatureMembers, ConstructionMembers,
                                            ObjectListMembers> {
 public:
  static constexpr const FeatureOptions& kFeature = kSplitFeature;
  static constexpr auto kListEdit = &ISplitFaceInternal::Edit;
};
ZQ_OBJECT_MAP_ENTRY(CDSplitFace)

class CDSplitFaces : public AutomationObject<CDSplitFaces, ISplitFacesAuto, CollectionMembers, ObjectListMembers> {
 public:
  static constexpr CollectionOptions kCollection = kFallbackCollection;

  STDMETHODIMP AreValidTargets(LONG targetCount, SAFEARRAY** ppTargets, VARIANT_BOOL* pValid) override {
    return AskHost(&ISplitFacesInternal::AreValidTargets, pValid, ZQ_SITE(kUnstatedLine),
                   object_lists::HostObjects(targetCount, ppTargets));
  }
  STDMETHODIMP IsValidTool(LONG targetCount, SAFEARRAY** ppTargets, IDispatch* tool, VARIANT_BOOL* pValid) override {
    return AskHost(&ISplitFacesInternal::IsValidTool, pValid, ZQ_SITE(kUnstatedLine),
                   object_lists::HostObjects(targetCount, ppTargets), QueriedTool(tool));
  }
};
ZQ_OBJECT_MAP_ENTRY(CDSplitFaces)
