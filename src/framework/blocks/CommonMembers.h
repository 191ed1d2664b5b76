// Member blocks that objects of many kinds repeat: the application and the
// parent, the object type code, the attribute-set pair and the display-text
// pair. A class stacks the blocks it
// needs (AutomationObject<C, I, TypeCodeMember, AttributeSetMembers>); the
// feature block stacks the last two itself.
#pragma once

#include <utility>

#include "framework/Aggregate.h"
#include "framework/AttributeSets.h"
#include "framework/FeatureUtilities.h"

// A member's work on its outer object, work(outer, args...): argumentsGiven
// false (an output or a needed object found missing) is E_INVALIDARG first, a
// missing outer object GetControllingUnknown's failure. Runs in the calling
// member's frame:
//
//   return RunOnOuter(this->Self(), pText != nullptr, GetDisplayText, DisplayText::First, pText);
template <class Object, class Work, class... Args>
HRESULT RunOnOuter(const Object& object, bool argumentsGiven, Work&& work, Args&&... args) {
  if (!argumentsGiven) return E_INVALIDARG;
  IUnknown* outer = nullptr;
  RETURN_IF_FAILED(object.GetControllingUnknown(&outer));
  return std::forward<Work>(work)(outer, std::forward<Args>(args)...);
}

// get_Type: the class's object type code (Class::kTypeCode, the first 32 bits
// of its dispatch identifier), asking nothing.
template <class Class, class Base>
class TypeCodeMember : public Base {
 public:
  STDMETHODIMP get_Type(LONG* pType) {
    if (!pType) return E_INVALIDARG;
    *pType = Class::kTypeCode;
    return S_OK;
  }
};

// get_AttributeSets and IsAttributeSetPresent on the outer object, through the
// document engine (attributes.h; the presence test checks and reports its own
// arguments).
template <class Class, class Base>
class AttributeSetMembers : public Base {
 public:
  STDMETHODIMP get_AttributeSets(IDispatch** ppSets) {
    return RunOnOuter(this->Self(), ppSets != nullptr, TmplDynGetAttributeSets, ppSets);
  }
  STDMETHODIMP IsAttributeSetPresent(BSTR setName, VARIANT_BOOL* pPresent) {
    return RunOnOuter(this->Self(), true, TmplDynIsAttributeSetPresent, setName, pPresent);
  }
};

// get_NameText and get_LabelText: the display texts of the outer object's
// text source (featureutil.h).
template <class Class, class Base>
class DisplayTextMembers : public Base {
 public:
  STDMETHODIMP get_NameText(BSTR* pText) {
    return RunOnOuter(this->Self(), pText != nullptr, GetDisplayText, DisplayText::First, pText);
  }
  STDMETHODIMP get_LabelText(BSTR* pText) {
    return RunOnOuter(this->Self(), pText != nullptr, GetDisplayText, DisplayText::Second, pText);
  }
};

// How a class without a block of its own hands out its application and its
// parent (Class::kOwner): each through Class::Internal's GetApplication /
// GetParent (its own or a base's, such as IOwnInternal's), directly or on
// success (convert.h), reported at its line (0: not reported).
struct OwnerOptions {
  int applicationLine = 0;
  bool applicationDirect = false;
  int parentLine = 0;
  bool parentDirect = true;
};

template <class Class, class Base>
class OwnerMembers : public Base {
 public:
  STDMETHODIMP get_Application(IDispatch** ppApplication) {
    return this->template GetDispatch<typename Class::Internal>(
        &Class::Internal::GetApplication, ppApplication,
        ObjectConversion{Class::kOwner.applicationDirect, ZQ_SITE(Class::kOwner.applicationLine)});
  }
  STDMETHODIMP get_Parent(IDispatch** ppParent) {
    return this->template GetDispatch<typename Class::Internal>(
        &Class::Internal::GetParent, ppParent,
        ObjectConversion{Class::kOwner.parentDirect, ZQ_SITE(Class::kOwner.parentLine)});
  }
};
