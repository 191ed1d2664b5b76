#include "protrusions/Lofted.h"

#include "framework/AutomationUtilities.h"
#include "framework/ObjectConversion.h"
#include "host/aututil.h"

HRESULT DispatchArgument::Resolve() {
  RETURN_IF_FAILED(object_->QueryInterface(IID_IDispatch, value_.put_void()));
  return value_ ? S_OK : E_POINTER;
}

namespace lofted_adders {

namespace {

// Whether an adder's second count and second objects are both given.
bool SecondObjectsGiven(const VARIANT& secondCount, const VARIANT& secondObjects) {
  return !IsVariantMissing(secondCount) && !IsVariantMissing(secondObjects);
}

}  // namespace

SimpleObjects::SimpleObjects() {
  VariantInit(&sections_);
  VariantInit(&secondObjects_);
}

HRESULT SimpleObjects::Take(const VARIANT& sections, const VARIANT& secondCount, const VARIANT& secondObjects,
                            const ReportSite& site) {
  const bool given = SecondObjectsGiven(secondCount, secondObjects);
  ComPtr<IUnknown> second;
  if (given) {
    RETURN_IF_FAILED_AT(site, host::GetLongFromVariant(secondCount, &secondCount_));
    if (secondObjects.vt == VT_DISPATCH) {
      if (!secondObjects.pdispVal) return E_INVALIDARG;
      RETURN_IF_FAILED(IdentityOf(secondObjects.pdispVal, &second, ReportSite{}));
    }
  }
  const bool passSecond = sections.vt != VT_DISPATCH || (given && !second);
  if (passSecond) RETURN_IF_FAILED(CheckLoftedObjects(secondCount_, secondObjects));
  if (sections.vt != VT_DISPATCH) {
    sections_ = sections;
    secondObjects_ = secondObjects;
    return S_OK;
  }
  ComPtr<IUnknown> identity;
  RETURN_IF_FAILED(IdentityOf(sections.pdispVal, &identity, ReportSite{}));
  made_[0].vt = VT_UNKNOWN;
  made_[0].punkVal = identity.Detach();
  sections_ = made_[0];
  if (second) {
    made_[1].vt = VT_UNKNOWN;
    made_[1].punkVal = second.Detach();
    secondObjects_ = made_[1];
  } else if (passSecond) {
    secondObjects_ = secondObjects;
  }
  return S_OK;
}

HRESULT GeneralObjects::Check(LONG sectionCount, const VARIANT& sections, const VARIANT& secondCount,
                              const VARIANT& secondObjects, const ReportSite& site) {
  RETURN_IF_FAILED(CheckLoftedObjects(sectionCount, sections));
  secondGiven_ = SecondObjectsGiven(secondCount, secondObjects);
  if (!secondGiven_) return S_OK;
  RETURN_IF_FAILED_AT(site, host::GetLongFromVariant(secondCount, &secondCount_));
  return CheckLoftedObjects(secondCount_, secondObjects);
}

HRESULT GeneralObjects::Take(LONG sectionCount, const VARIANT& sections, const VARIANT& objectValue,
                             const VARIANT& secondObjects) {
  RETURN_IF_FAILED(ConvertLoftedObjects(sectionCount, sections, &sections_));
  RETURN_IF_FAILED(ConvertLoftedObject(objectValue, &objectValue_));
  if (!secondGiven_) return S_OK;
  return ConvertLoftedObjects(secondCount_, secondObjects, &secondObjects_);
}

}  // namespace lofted_adders
