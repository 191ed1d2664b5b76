// A model's deleted sheet-metal faces (CDDelSMFaces) and one of them
// (CDDelSMFace): the newer common members and two values handed to the host
// in crossed order (24 to its slot 7, 25 to its slot 6). Only the
// applications, Item and GetStyle report.
#include "framework/CollectionMembers.h"
#include "framework/blocks/FeatureMembers.h"
#include "idl/sheetmetal.h"
#include "idl/sheetmetal_face.h"
#include "internal/sheetmetal.h"
#include "sheetmetal/SheetMetalShared.h"

class CDDelSMFaces : public AutomationObject<CDDelSMFaces, IDelSMFacesAuto, CollectionMembers> {
 public:
  static constexpr CollectionOptions kCollection = kFallbackCollection;

  STDMETHODIMP Add(LONG_PTR value, IDispatch** ppFeature) override {
    return AddNew(&IDelSMFacesInternal::Add, ppFeature, ZQ_NEW(0).Cleared(), value);
  }
};
ZQ_OBJECT_MAP_ENTRY(CDDelSMFaces)

class CDDelSMFace : public AutomationObject<CDDelSMFace, IDelSMFaceAuto, FeatureMembers> {
 public:
  static constexpr FeatureOptions kFeature = sheetmetal::kNewerSheetMetalFeature;

  STDMETHODIMP DelSMFaceEntrySeven(LONG_PTR value) override {
    return Forward(&IDelSMFaceInternal::DelSMFaceEntrySeven, value);
  }
  STDMETHODIMP DelSMFaceEntrySix(LONG_PTR value) override {
    return Forward(&IDelSMFaceInternal::DelSMFaceEntrySix, value);
  }
};
ZQ_OBJECT_MAP_ENTRY(CDDelSMFace)
