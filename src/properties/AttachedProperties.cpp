// Attached properties: the properties of one host attached property table as
// a stand-alone list (CAttachedProperties), its automation face
// (CDAttachedProperties) and the automation face of one host property
// (CDAttachedProperty).
#include "idl/properties.h"
#include "idl/properties_face.h"
#include "properties/ListFace.h"
#include "properties/StandAloneObject.h"

class CAttachedProperties final : public StandAloneList<CAttachedProperties, IAttachedPropertiesImp> {
 public:
  using Face = IAttachedPropertiesAuto;
  static constexpr SourceFile kSource{".\\src\\Catprops", "CAttachedProperties::IAttachedPropertiesImp"};

  static constexpr int kCountLine = 118;
  static constexpr int kNewEnumLine = 151;
  static constexpr const char* kNextName = "AttachedPropertiesNextEnumVARIANT";
  static constexpr int kNextLine = 286;
  static constexpr int kItemLine = 0;

  explicit CAttachedProperties(IUnknown* table) : StandAloneList(table) {}

  STDMETHODIMP GetInternalObject(IUnknown** ppObject) override { return InternalObjectMember(ppObject); }
  // Takes over the caller's reference.
  STDMETHODIMP_(LONG) SetData(IUnknown* element) override {
    return RunInFrame([&]() -> HRESULT {
      if (!element) return ReportFailure(E_INVALIDARG, Site("SetData", 230));
      return Append(element);
    });
  }
  STDMETHODIMP UpdateAttachedPropertiesArray() override { return UpdateMember(); }
};

AggregatableBase* NewAttachedProperties(IUnknown* table) noexcept {
  return new (std::nothrow) CAttachedProperties(table);
}

// The face of CAttachedProperties: every member forwards to IAttachedPropertiesImp.
class CDAttachedProperties
    : public AutomationObject<CDAttachedProperties, IAttachedPropertiesAuto, StandAloneListFace> {
 public:
  static constexpr int kApplicationLine = 76;
  static constexpr int kItemLine = 164;
};
ZQ_OBJECT_MAP_ENTRY(CDAttachedProperties)

// One property of a host attached property table.
class CDAttachedProperty : public AutomationObject<CDAttachedProperty, IAttachedPropertyAuto, PropertyMembers> {
 public:
  static constexpr int kApplicationLine = 73;
};
ZQ_OBJECT_MAP_ENTRY(CDAttachedProperty)
