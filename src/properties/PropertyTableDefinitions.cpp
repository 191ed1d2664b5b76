// Property-table definitions: one host definition (CDPropertyTableDefinition)
// and a document's definitions (CDPropertyTableDefinitions).
#include "framework/CollectionMembers.h"
#include "framework/AutomationUtilities.h"
#include "host/aututil.h"
#include "idl/properties.h"
#include "idl/properties_face.h"
#include "framework/blocks/AnsiText.h"
#include "framework/blocks/NameText.h"
#include "framework/blocks/PropertyValue.h"
#include "framework/blocks/StandAlone.h"

namespace {
// The 32-bit flags of an optional VARIANT: 0 when it is missing.
HRESULT FlagsOf(const VARIANT& value, LONG* flags) {
  *flags = 0;
  if (IsVariantMissing(value)) return S_OK;
  return host::GetIntegerFromVariant(value, flags);
}
}  // namespace

class CDPropertyTableDefinition
    : public AutomationObject<CDPropertyTableDefinition, IPropertyTableDefinitionAuto, NamedObjectMembers,
                              NameTextMembers> {
 public:
  using Internal = IPropertyTableDefinitionInternal;
  static constexpr const IID& kDispIID = DIID_PropertyTableDefinition;
  static constexpr const IID& kVtblIID = IID_IPropertyTableDefinitionAuto;
  static constexpr SourceFile kSource{".\\src\\PrpTbDef", "CDPropertyTableDefinition::IPropertyTableDefinitionAutoImp"};
  static constexpr int kApplicationLine = 79;
  static constexpr LONG kNameForm = 1;

  STDMETHODIMP Delete() override { return Forward(&Internal::Delete); }

  // The definition's property definitions as a new stand-alone list, read now.
  STDMETHODIMP get_PropertyDefinitions(IDispatch** ppDefinitions) override try {
    ZQ_METHOD_FRAME();
    if (!ppDefinitions) return E_INVALIDARG;
    IUnknown* outer = nullptr;
    RETURN_IF_FAILED(GetControllingUnknown(&outer));
    ComPtr<IUnknown> wrapper;
    RETURN_IF_FAILED(CreatePropertyDefinitionsWrapper(outer, wrapper.put()));
    ComPtr<IPropertyDefinitionsImp> definitions;
    RETURN_IF_FAILED(wrapper.As(&definitions));
    RETURN_IF_FAILED(definitions->UpdatePropertyDefinitionsArray());
    return DispatchOnSuccess(wrapper.Get(), ppDefinitions, ZQ_SITE(231));
  } ZQ_MEMBER_CATCH

  STDMETHODIMP SetFlags(VARIANT flags) override try {
    ZQ_METHOD_FRAME();
    ComPtr<Internal> definition;
    RETURN_IF_FAILED(QueryInternal(&definition));
    LONG value = 0;
    RETURN_IF_FAILED(FlagsOf(flags, &value));
    return definition->SetFlags(value);
  } ZQ_MEMBER_CATCH
};
ZQ_OBJECT_MAP_ENTRY(CDPropertyTableDefinition)

// The definition collection: the common collection members, then two adders.
class CDPropertyTableDefinitions
    : public AutomationObject<CDPropertyTableDefinitions, IPropertyTableDefinitionsAuto, CollectionMembers> {
 public:
  using Internal = IPropertyTableDefinitionsInternal;
  static constexpr const IID& kDispIID = DIID_PropertyTableDefinitions;
  static constexpr const IID& kVtblIID = IID_IPropertyTableDefinitionsAuto;
  static constexpr SourceFile kSource{".\\src\\PrpTbDfs",
                                      "CDPropertyTableDefinitions::IPropertyTableDefinitionsAutoImp"};
  static constexpr CollectionOptions kCollection{.applicationLine = 77};

  // A definition by name; the whole name reaches the host.
  STDMETHODIMP Add(BSTR name, IDispatch** ppDefinition) override try {
    ZQ_METHOD_FRAME();
    if (!ppDefinition) return E_INVALIDARG;
    ComPtr<Internal> definitions;
    RETURN_IF_FAILED(QueryInternal(&definitions));
    std::string ansi;
    RETURN_IF_FAILED(AnsiFromWide(name, &ansi));
    ComPtr<IUnknown> definition;
    RETURN_IF_FAILED(definitions->Add(ansi.c_str(), 0, 0, definition.put()));
    return DispatchOnSuccess(definition.Get(), ppDefinition, ZQ_SITE(0));
  } ZQ_MEMBER_CATCH

  STDMETHODIMP AddFromObject(IDispatch* object, VARIANT flags, IDispatch** ppDefinition) override try {
    ZQ_METHOD_FRAME();
    if (!ppDefinition || !object) return E_INVALIDARG;
    ComPtr<Internal> definitions;
    RETURN_IF_FAILED(QueryInternal(&definitions));
    LONG value = 0;
    RETURN_IF_FAILED(FlagsOf(flags, &value));
    ComPtr<IUnknown> definition;
    RETURN_IF_FAILED(definitions->AddFromObject(object, value, definition.put()));
    return DispatchOnSuccess(definition.Get(), ppDefinition, ZQ_SITE(0));
  } ZQ_MEMBER_CATCH
};
ZQ_OBJECT_MAP_ENTRY(CDPropertyTableDefinitions)
