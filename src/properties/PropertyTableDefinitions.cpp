// Property-table definitions: one host definition (CDPropertyTableDefinition)
// and a document's definitions (CDPropertyTableDefinitions).
#include "framework/CollectionMembers.h"
#include "framework/AutomationUtilities.h"
#include "host/aututil.h"
#include "idl/properties.h"
#include "idl/properties_face.h"
#include "framework/blocks/AnsiText.h"
#include "framework/blocks/CommonMembers.h"
#include "framework/blocks/NameText.h"
#include "framework/blocks/PropertyValue.h"
#include "framework/blocks/StandAlone.h"

namespace {
// The 32-bit flags of an optional VARIANT (the VARIANT-to-integer
// conversion, its failure returned): 0 when it is missing.
class OptionalFlags : public adapt::Adapter {
 public:
  explicit OptionalFlags(VARIANT flags) : flags_(flags) {}
  HRESULT Check() const { return S_OK; }
  HRESULT Resolve() { return IsVariantMissing(flags_) ? S_OK : host::GetIntegerFromVariant(flags_, &value_); }
  LONG Pass() const { return value_; }

 private:
  VARIANT flags_;  // the client's, for the call
  LONG value_ = 0;
};
}  // namespace

class CDPropertyTableDefinition
    : public AutomationObject<CDPropertyTableDefinition, IPropertyTableDefinitionAuto, NamedObjectMembers,
                              NameTextMembers> {
 public:
  static constexpr OwnerOptions kOwner{.applicationLine = kUnstatedLine};
  static constexpr LONG kNameForm = 1;

  STDMETHODIMP Delete() override { return Forward(&Internal::Delete); }

  // The definition's property definitions as a new stand-alone list, read now.
  STDMETHODIMP get_PropertyDefinitions(IDispatch** ppDefinitions) override {
    return RunOnOuter(*this, ppDefinitions != nullptr, [&](IUnknown* outer) {
      return HandOutStandAlone(&CreatePropertyDefinitionsWrapper, outer,
                               &IPropertyDefinitionsImp::UpdatePropertyDefinitionsArray, ppDefinitions, ZQ_SITE(kUnstatedLine));
    });
  }

  STDMETHODIMP SetFlags(VARIANT flags) override { return Forward(&Internal::SetFlags, OptionalFlags(flags)); }
};
ZQ_OBJECT_MAP_ENTRY(CDPropertyTableDefinition)

// The definition collection: the common collection members, then two adders.
class CDPropertyTableDefinitions
    : public AutomationObject<CDPropertyTableDefinitions, IPropertyTableDefinitionsAuto, CollectionMembers> {
 public:
  static constexpr CollectionOptions kCollection{.applicationLine = kUnstatedLine};

  // A definition by name; the whole name reaches the host.
  STDMETHODIMP Add(BSTR name, IDispatch** ppDefinition) override {
    return GetDispatch(&Internal::Add, ppDefinition, ZQ_ON_SUCCESS(0), AnsiArgument(name), 0, 0);
  }

  STDMETHODIMP AddFromObject(IDispatch* object, VARIANT flags, IDispatch** ppDefinition) override {
    if (!object) return E_INVALIDARG;
    return GetDispatch(&Internal::AddFromObject, ppDefinition, ZQ_ON_SUCCESS(0), object, OptionalFlags(flags));
  }
};
ZQ_OBJECT_MAP_ENTRY(CDPropertyTableDefinitions)
