// The weldment document (CDWeldmentDocument): the members it shares with the
// part and sheet-metal documents (DocumentMembers.h), its five numbered global
// parameters, and its own object getter over the host part document's slot 37.
#include "documents/DocumentMembers.h"
#include "idl/documents.h"
#include "idl/documents_face.h"

class CDWeldmentDocument
    : public AutomationObject<CDWeldmentDocument, IWeldmentDocumentAuto, DocumentMembers> {
  using P = IPartDocumentInternal;

 public:
  static constexpr DocumentOptions kDocument{};
  // 1 and 2: document values; 3: the document's parameter variable for the
  // argument 0; 4 and 5: the material type and the bead material name.
  static constexpr GlobalParameter kGlobalParameters[] = {
      {.number = 1, .index = 1},
      {.number = 2, .index = 2},
      {.number = 3, .store = ParameterStore::kDocumentVariable, .index = 0},
      {.number = 4, .store = ParameterStore::kPartText, .type = VT_BSTR, .index = kMaterialType},
      {.number = 5, .store = ParameterStore::kPartText, .type = VT_BSTR, .index = kBeadMaterialName},
  };

  STDMETHODIMP get_PartDocumentObject37(IDispatch** out) override {
    return GetDispatch(&P::GetObject37, out, ZQ_ON_SUCCESS(0));
  }
};
ZQ_OBJECT_MAP_ENTRY(CDWeldmentDocument)
