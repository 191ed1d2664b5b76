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

  static constexpr int kCountLine = kUnstatedLine;
  static constexpr int kNewEnumLine = kUnstatedLine;
  static constexpr const char* kNextName = "AttachedPropertiesNextEnumVARIANT";
  static constexpr int kNextLine = kUnstatedLine;
  static constexpr int kItemLine = 0;

  explicit CAttachedProperties(IUnknown* table) : StandAloneList(table) {}

  STDMETHODIMP GetInternalObject(IUnknown** ppObject) override { return InternalObjectMember(ppObject); }
  // Takes over the caller's reference.
  STDMETHODIMP_(LONG) SetData(IUnknown* element) override {
    return RunInFrame([&]() -> HRESULT {
      if (!element) return ReportFailure(E_INVALIDARG, Site("SetData", kUnstatedLine));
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
  static constexpr int kApplicationLine = kUnstatedLine;
  static constexpr int kItemLine = kUnstatedLine;
};
ZQ_OBJECT_MAP_ENTRY(CDAttachedProperties)

// One property of a host attached property table.
class CDAttachedProperty : public AutomationObject<CDAttachedProperty, IAttachedPropertyAuto, PropertyMembers> {
 public:
  static constexpr int kApplicationLine = kUnstatedLine;
};
ZQ_OBJECT_MAP_ENTRY(CDAttachedProperty)
