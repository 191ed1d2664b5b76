// Member blocks of the host's tables and table definitions: the opening
// members (application, parent, the name and its setter) and the pair of
// name-text getters (the first and second name texts of the named owner).
#pragma once

#include "framework/Aggregate.h"
#include "framework/FeatureUtilities.h"
#include "base/text.h"
#include "framework/blocks/PropertyValue.h"

// Application (a failed IDispatch query reported at Class::kApplicationLine),
// parent, and the name read in the form Class::kNameForm and set whole.
template <class Class, class Base>
class NamedObjectMembers : public Base {
 public:
  STDMETHODIMP get_Application(IDispatch** ppApplication) {
    return this->GetDispatch(&Class::Internal::GetApplication, ppApplication,
                             ObjectConversion{false, this->Site("get_Application", Class::kApplicationLine)});
  }
  STDMETHODIMP get_Parent(IDispatch** ppParent) {
    return this->GetDispatch(&Class::Internal::GetParent, ppParent, ObjectConversion{true, this->Site("get_Parent", 0)});
  }
  STDMETHODIMP get_Name(BSTR* pName) try {
    ZQ_METHOD_FRAME();
    if (!pName) return E_INVALIDARG;
    ComPtr<typename Class::Internal> object;
    RETURN_IF_FAILED(this->QueryInternal(&object));
    GUserText name;
    RETURN_IF_FAILED(object->GetName(&name, Class::kNameForm));
    return BstrOfHostName(name, pName);
  } ZQ_MEMBER_CATCH
  STDMETHODIMP put_Name(BSTR name) try {
    ZQ_METHOD_FRAME();
    ComPtr<typename Class::Internal> object;
    RETURN_IF_FAILED(this->QueryInternal(&object));
    GUserText text;
    text.AssignBSTR(name);
    return object->SetName(&text);
  } ZQ_MEMBER_CATCH
};

template <class Class, class Base>
class NameTextMembers : public Base {
 public:
  STDMETHODIMP get_FirstNameText(BSTR* pText) { return Read(pText, true); }
  STDMETHODIMP get_SecondNameText(BSTR* pText) { return Read(pText, false); }

 private:
  HRESULT Read(BSTR* pText, bool first) const {
    return RunInFrame([&]() -> HRESULT {
      if (!pText) return E_INVALIDARG;
      IUnknown* outer = nullptr;
      RETURN_IF_FAILED(this->Self().GetControllingUnknown(&outer));
      return GetDisplayText(outer, first ? DisplayText::First : DisplayText::Second, pText);
    });
  }
};
