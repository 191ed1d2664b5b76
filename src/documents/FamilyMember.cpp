// A member of a family of parts (CDFamilyMember): forwards to the host
// object's own interface (slots 17-20 crosswise), its text, its object type
// code, and the common feature members it carries (attribute sets, the
// related-object list, the display texts).
#include "idl/documents.h"
#include "idl/documents_face.h"
#include "internal/documents.h"
#include "framework/blocks/FeatureMembers.h"

class CDFamilyMember : public AutomationObject<CDFamilyMember, IFamilyMemberAuto, FeatureMembers> {
 public:
  static constexpr FeatureOptions kFeature{.reports = {.application = 96, .parent = 131}};
  static constexpr LONG kTypeCode = 0x26268947;

  // The host's text less its last character (one of one character: empty).
  STDMETHODIMP get_Text(BSTR* pText) override { return Forward(&Internal::GetText, TextLessLast(pText)); }
  STDMETHODIMP PassValue6(LONG_PTR value) override { return Forward(&Internal::PassValue6, value); }
  STDMETHODIMP PassValue7(LONG_PTR value) override { return Forward(&Internal::PassValue7, value); }
  STDMETHODIMP GetObject8(VARIANT value, IDispatch** ppObject) override {
    return GetDispatch(&Internal::GetObject8, ppObject, ZQ_DIRECT(0), value);
  }
  STDMETHODIMP PassValue9(LONG_PTR value) override { return Forward(&Internal::PassValue9, value); }
  STDMETHODIMP PassValues10(VARIANT value1, LONG_PTR value2) override {
    return Forward(&Internal::PassValues10, value1, value2);
  }
  STDMETHODIMP PassValues11(VARIANT value1, DOUBLE value2) override {
    return Forward(&Internal::PassValues11, value1, value2);
  }
  STDMETHODIMP GetObject12(VARIANT value, IDispatch** ppObject) override {
    return GetDispatch(&Internal::GetObject12, ppObject, ZQ_DIRECT(0), value);
  }
  STDMETHODIMP Call13() override { return Forward(&Internal::Call13); }
  STDMETHODIMP Call14() override { return Forward(&Internal::Call14); }
  STDMETHODIMP PassVariant15(VARIANT value) override { return Forward(&Internal::PassVariant15, value); }
  STDMETHODIMP PassVariant16(VARIANT value) override { return Forward(&Internal::PassVariant16, value); }
  // Slots 17-20 of this interface reach the host's slots 20, 19, 17 and 18.
  STDMETHODIMP PassZero20() override { return Forward(&Internal::PassValue20, LONG_PTR{0}); }
  STDMETHODIMP PassValue19(LONG_PTR value) override { return Forward(&Internal::PassValue19, value); }
  STDMETHODIMP PassValue17(LONG_PTR value) override { return Forward(&Internal::PassValue17, value); }
  STDMETHODIMP PassValue18(LONG_PTR value) override { return Forward(&Internal::PassValue18, value); }
  // The object type code, asking nothing; a null output is E_POINTER.
  STDMETHODIMP get_Type(LONG* pType) override {
    if (!pType) return E_POINTER;
    *pType = kTypeCode;
    return S_OK;
  }
  STDMETHODIMP PassValue22(LONG_PTR value) override { return Forward(&Internal::PassValue22, value); }
  STDMETHODIMP PassValue23(LONG_PTR value) override { return Forward(&Internal::PassValue23, value); }
};
ZQ_OBJECT_MAP_ENTRY(CDFamilyMember)
