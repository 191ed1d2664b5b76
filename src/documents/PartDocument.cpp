// The part document (CDPartDocument): the members it shares with the
// sheet-metal and weldment documents (DocumentMembers.h), its five numbered global
// parameters and its own members, the curvature combs.
#include "documents/DocumentMembers.h"
#include "idl/documents.h"
#include "idl/documents_face.h"

class CDPartDocument : public AutomationObject<CDPartDocument, IPartDocumentAuto, DocumentMembers> {
 public:
  static constexpr DocumentOptions kDocument{};
  // 1 and 2: document values; 3: the material type; 4 and 5: the curvature
  // combs' maximum density and magnitude, preferences of the user's.
  static constexpr GlobalParameter kGlobalParameters[] = {
      {.number = 1, .index = 1, .lines = {.store = 2870, .convert = 3018}},
      {.number = 2, .index = 2, .lines = {.store = 2870, .convert = 3018}},
      {.number = 3, .store = ParameterStore::kPartText, .type = VT_BSTR, .index = kMaterialType,
       .lines = {.read = 2891, .allocate = 2897, .store = 2903, .convert = 3051}},
      {.number = 4, .store = ParameterStore::kPreference, .type = VT_I4, .key = u"CurvatureCombMaxDensity",
       .lines = {.read = 2929, .store = 2934, .convert = 3073, .write = 3098}},
      {.number = 5, .store = ParameterStore::kPreference, .type = VT_R8, .key = u"CurvatureCombMaxMagnitude",
       .lines = {.read = 2958, .store = 2963, .convert = 3108, .write = 3133}},
  };

  STDMETHODIMP get_ShowCurvatureCombs(VARIANT_BOOL* out) override { return docs::GetShowCurvatureCombs(Doc(), out); }
  STDMETHODIMP put_ShowCurvatureCombs(VARIANT_BOOL show) override { return docs::PutShowCurvatureCombs(Doc(), show); }
};
ZQ_OBJECT_MAP_ENTRY(CDPartDocument)
