// Member blocks of the host's tables and table definitions: the opening
// members (application, parent, the name and its setter) and the pair of
// name-text getters (the first and second name texts of the named owner).
#pragma once

#include "framework/Aggregate.h"
#include "framework/FeatureUtilities.h"
#include "base/text.h"
#include "framework/blocks/CommonMembers.h"
#include "framework/blocks/PropertyValue.h"

// Application and parent as OwnerMembers gives them (Class::kOwner), and the
// name read in the form Class::kNameForm and set whole.
template <class Class, class Base>
class NamedObjectMembers : public OwnerMembers<Class, Base> {
 public:
  STDMETHODIMP get_Name(BSTR* pName) {
    if (!pName) return E_INVALIDARG;
    ComPtr<typename Class::Internal> object;
    RETURN_IF_FAILED(this->QueryInternal(&object));
    GUserText name;
    RETURN_IF_FAILED(object->GetName(&name, Class::kNameForm));
    return BstrOfHostName(name, pName);
  }
  STDMETHODIMP put_Name(BSTR name) {
    ComPtr<typename Class::Internal> object;
    RETURN_IF_FAILED(this->QueryInternal(&object));
    GUserText text;
    text.AssignBSTR(name);
    return object->SetName(&text);
  }
};

// The first and second name texts of the outer object's named owner.
template <class Class, class Base>
class NameTextMembers : public Base {
 public:
  STDMETHODIMP get_FirstNameText(BSTR* pText) {
    return RunOnOuter(this->Self(), pText != nullptr,
                      [&](IUnknown* outer) { return GetDisplayText(outer, DisplayText::First, pText); });
  }
  STDMETHODIMP get_SecondNameText(BSTR* pText) {
    return RunOnOuter(this->Self(), pText != nullptr,
                      [&](IUnknown* outer) { return GetDisplayText(outer, DisplayText::Second, pText); });
  }
};
