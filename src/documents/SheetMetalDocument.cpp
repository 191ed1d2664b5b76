// The sheet-metal document (CDSheetMetalDocument): the members it shares with
// the part and weldment documents (DocumentMembers.h), its eighteen numbered
// global parameters, and its own members: the object of the host part
// document's slot 40 and the docked pane's flat-pattern list.
#include "documents/DocumentMembers.h"
#include "idl/documents.h"
#include "idl/documents_face.h"

class CDSheetMetalDocument
    : public AutomationObject<CDSheetMetalDocument, ISheetMetalDocumentAuto, DocumentMembers> {
  using P = IPartDocumentInternal;
  using Store = ParameterStore;

 public:
  // Save goes straight to its permission check; get_ProfileSets reports a
  // failed IDispatch query.
  static constexpr DocumentOptions kDocument{.preparesSave = false, .profileSetsLine = kUnstatedLine};
  // The settings other than 1, 2, 3 and 10 live in the document's parameter
  // variables 0-14 (5 unused). Codes: 9 the client's 1 or 2 for 57 or 58,
  // written with the variable's flag 8 set around it; 11 and 12 1, 2, 3 for
  // 41, 44, 39; 13 and 14 true for 26, false for 44.
  static constexpr GlobalParameter kGlobalParameters[] = {
      {.number = 1, .index = 1},
      {.number = 2, .index = 2},
      {.number = 3, .store = Store::kPartText, .type = VT_BSTR, .index = kMaterialType},
      {.number = 4, .store = Store::kVariable, .index = 0},
      {.number = 5, .store = Store::kVariable, .index = 1},
      {.number = 6, .store = Store::kVariable, .index = 2},
      {.number = 7, .store = Store::kVariable, .index = 3},
      {.number = 8, .store = Store::kVariable, .index = 4},
      {.number = 9, .store = Store::kVariable, .type = VT_I2, .index = 6, .codes = {57, 58}, .flaggedWrite = true},
      {.number = 10, .store = Store::kPartText, .type = VT_BSTR, .index = kBendEquationProgId},
      {.number = 11, .store = Store::kVariable, .type = VT_I2, .index = 7, .codes = {41, 44, 39}},
      {.number = 12, .store = Store::kVariable, .type = VT_I2, .index = 8, .codes = {41, 44, 39}},
      {.number = 13, .store = Store::kVariable, .type = VT_BOOL, .index = 9, .codes = {26, 44}},
      {.number = 14, .store = Store::kVariable, .type = VT_BOOL, .index = 10, .codes = {26, 44}},
      {.number = 15, .store = Store::kVariable, .index = 11},
      {.number = 16, .store = Store::kVariable, .index = 12},
      {.number = 17, .store = Store::kVariable, .index = 13},
      {.number = 18, .store = Store::kVariable, .index = 14},
  };

  // The object of the host part document's slot 40; none is Nothing.
  STDMETHODIMP get_PartDocumentObject40(IDispatch** out) override {
    return GetDispatch(&P::GetObject40, out, ZQ_DIRECT(0).OrNothing());
  }

  // The docked pane's flat-pattern list (kind 2).
  STDMETHODIMP get_FlatPatternVorbarFeatures(IDispatch** out) override {
    return GetDispatch(&P::GetVorbarFeatures, out, ZQ_ON_SUCCESS(kUnstatedLine), 2L);
  }
};
ZQ_OBJECT_MAP_ENTRY(CDSheetMetalDocument)
