// Property definitions: the definitions of one host property-table
// definition as a stand-alone list (CPropertyDefinitions), its automation
// face (CDPropertyDefinitions) and the automation face of one host property
// definition (CDPropertyDefinition).
#include "framework/AutomationUtilities.h"
#include "idl/properties.h"
#include "idl/properties_face.h"
#include "framework/blocks/DocumentProperties.h"
#include "properties/ListFace.h"
#include "properties/StandAloneObject.h"

namespace {
// A definition's name takes at most 128 ANSI bytes (129 with the terminator).
constexpr std::size_t kDefinitionNameBytes = 128;

// The value record of a new definition from its type code and value. A
// missing value leaves the value zero; a text definition whose value is not
// a text has no text.
HRESULT FillDefinitionRecord(AttributeValueRecord* record, LONG type, const VARIANT& value) {
  const LONG kind = KindOfTypeCode(type);
  if (kind == 0) return E_INVALIDARG;
  const bool noValue = IsVariantMissing(value) ||
                       (kind == AttributeValueRecord::kText && (value.vt & VT_TYPEMASK) != VT_BSTR);
  if (!noValue) return FillAttributeValueRecord(record, type, value, nullptr);
  record->kind = kind;
  record->value.raw = 0;
  return S_OK;
}
}  // namespace

class CPropertyDefinitions final : public StandAloneList<CPropertyDefinitions, IPropertyDefinitionsImp> {
 public:
  using Face = IPropertyDefinitionsAuto;
  static constexpr SourceFile kSource{".\\src\\Cpropdfs", "CPropertyDefinitions::IPropertyDefinitionsImp"};

  static constexpr int kCountLine = kUnstatedLine;
  static constexpr int kNewEnumLine = kUnstatedLine;
  static constexpr const char* kNextName = "PropertyDefinitionsNextEnumVARIANT";
  static constexpr int kNextLine = kUnstatedLine;
  static constexpr int kItemLine = 0;

  explicit CPropertyDefinitions(IUnknown* tableDefinition) : StandAloneList(tableDefinition) {}

  STDMETHODIMP GetInternalObject(IUnknown** ppObject) override { return InternalObjectMember(ppObject); }

  // Adds a definition to the host table definition and appends it (without
  // a rebuild); the result is its 0-based index.
  STDMETHODIMP Add(BSTR name, LONG type, VARIANT value, IUnknown** ppDefinition) override {
    return RunInFrame([&]() -> HRESULT {
      if (!ppDefinition) return E_INVALIDARG;
      *ppDefinition = nullptr;
      if (!InternalAlive()) return E_FAIL;
      ComPtr<IPropertyContainerInternal> container;
      RETURN_IF_FAILED(QueryNonNull(m_pInternal, &container));
      ScopedValueRecord record;
      RETURN_IF_FAILED(FillDefinitionRecord(record.get(), type, value));
      RETURN_IF_FAILED(SetRecordName(record.get(), name, kDefinitionNameBytes));
      ComPtr<IUnknown> definition;
      RETURN_IF_FAILED(DropIfFailed(container->AddProperty(record.get(), definition.put()), definition));
      if (!definition) return E_POINTER;
      ComPtr<IUnknown> identity;
      RETURN_IF_FAILED(definition->QueryInterface(IID_IUnknown, identity.put_void()));
      if (!identity) return E_FAIL;
      const LONG index = SetData(identity.Get());
      if (index < 0) return index;
      *ppDefinition = definition.Detach();
      return index;
    });
  }

  // Appends with a reference of its own.
  STDMETHODIMP_(LONG) SetData(IUnknown* element) override {
    return RunInFrame([&]() -> HRESULT {
      if (!element) return E_INVALIDARG;
      const LONG index = Append(element);
      element->AddRef();
      return index;
    });
  }
  STDMETHODIMP UpdatePropertyDefinitionsArray() override { return UpdateMember(); }
};

AggregatableBase* NewPropertyDefinitions(IUnknown* tableDefinition) noexcept {
  return new (std::nothrow) CPropertyDefinitions(tableDefinition);
}

// The face of CPropertyDefinitions: every member forwards to IPropertyDefinitionsImp.
class CDPropertyDefinitions
    : public AutomationObject<CDPropertyDefinitions, IPropertyDefinitionsAuto, StandAloneListFace> {
 public:
  static constexpr int kApplicationLine = kUnstatedLine;
  static constexpr int kItemLine = kUnstatedLine;

  // The new definition's IDispatch; the index the list gives it stays inside.
  STDMETHODIMP Add(BSTR name, LONG type, VARIANT value, IDispatch** ppDefinition) override {
    return GetDispatch(&Internal::Add, ppDefinition, ZQ_ON_SUCCESS(0), name, type, value);
  }
};
ZQ_OBJECT_MAP_ENTRY(CDPropertyDefinitions)

// One host property definition: a property whose name and type are read-only.
class CDPropertyDefinition
    : public AutomationObject<CDPropertyDefinition, IPropertyDefinitionAuto, PropertyMembers> {
 public:
  static constexpr int kApplicationLine = kUnstatedLine;

  STDMETHODIMP put_Name(BSTR) override { return E_NOTIMPL; }
  STDMETHODIMP put_Type(LONG) override { return E_NOTIMPL; }
};
ZQ_OBJECT_MAP_ENTRY(CDPropertyDefinition)
