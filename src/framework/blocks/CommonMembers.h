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
// text source (framework/FeatureUtilities.h).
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

// Where a class's application and parent come from.
enum class OwnerSource {
  // Class::Internal's GetApplication / GetParent (its own or a base's, such as
  // IOwnInternal's).
  Internal,
  // The document engine: the application object (the outer object is not
  // asked) and, as the parent, the persist manager of the document that owns
  // the class's object: the outer object, or what the class's
  //   HRESULT OwnerObject(ComPtr<IUnknown>* object) const;
  // gives (no object: the parent is null, S_OK).
  DocumentEngine,
};

// How a class without a block of its own hands out its application and its
// parent (Class::kOwner): from its source, each directly or on success
// (ObjectConversion.h; the document engine's always directly), reported at
// its line (0: not reported).
struct OwnerOptions {
  int applicationLine = 0;
  bool applicationDirect = false;
  int parentLine = 0;
  bool parentDirect = true;
  OwnerSource source = OwnerSource::Internal;
};

namespace owner_members {
// The document engine's application object, straight into the output; the
// engine's failure is returned unreported, a failed IDispatch query reported.
HRESULT EngineApplication(IDispatch** ppApplication, const ReportSite& site);
// The persist manager of the document that owns the object, straight into
// the output: the lookup's failure and a missing manager (E_POINTER) are
// reported, as is a failed IDispatch query. A null object is a null parent.
HRESULT OwningDocumentManager(IUnknown* object, IDispatch** ppParent, const ReportSite& site);
}  // namespace owner_members

template <class Class, class Base>
class OwnerMembers : public Base {
 public:
  STDMETHODIMP get_Application(IDispatch** ppApplication) {
    const ReportSite site = ZQ_SITE(Class::kOwner.applicationLine);
    if constexpr (Class::kOwner.source == OwnerSource::DocumentEngine) {
      if (!ppApplication) return E_INVALIDARG;
      return owner_members::EngineApplication(ppApplication, site);
    } else {
      return this->template GetDispatch<typename Class::Internal>(
          &Class::Internal::GetApplication, ppApplication, ObjectConversion{Class::kOwner.applicationDirect, site});
    }
  }
  STDMETHODIMP get_Parent(IDispatch** ppParent) {
    const ReportSite site = ZQ_SITE(Class::kOwner.parentLine);
    if constexpr (Class::kOwner.source == OwnerSource::DocumentEngine) {
      if (!ppParent) return E_INVALIDARG;
      ComPtr<IUnknown> object;
      if constexpr (requires(const Class& c, ComPtr<IUnknown>* o) { c.OwnerObject(o); }) {
        RETURN_IF_FAILED(this->Self().OwnerObject(&object));
      } else {
        IUnknown* outer = nullptr;
        RETURN_IF_FAILED(this->Self().GetControllingUnknown(&outer));
        object = outer;
      }
      return owner_members::OwningDocumentManager(object.Get(), ppParent, site);
    } else {
      return this->template GetDispatch<typename Class::Internal>(
          &Class::Internal::GetParent, ppParent, ObjectConversion{Class::kOwner.parentDirect, site});
    }
  }
};
