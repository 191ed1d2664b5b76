#include "framework/blocks/LoftedObjects.h"

#include "framework/AutomationUtilities.h"
#include "framework/ObjectConversion.h"

namespace {

// The array a VARIANT of type VT_ARRAY holds (through the reference when by
// reference; null when it holds none).
SAFEARRAY* LoftedArrayOf(const VARIANT& given) {
  if (given.vt & VT_BYREF) return given.pparray ? *given.pparray : nullptr;
  return given.parray;
}

// One object, not null, as VT_UNKNOWN holding its IUnknown.
HRESULT LoftedIdentity(IUnknown* object, VARIANT* out) {
  ComPtr<IUnknown> identity;
  RETURN_IF_FAILED(IdentityOf(object, &identity, ReportSite{}));
  out->vt = VT_UNKNOWN;
  out->punkVal = identity.Detach();
  return S_OK;
}

}  // namespace

bool IsLoftedObject(const VARIANT& given) {
  const VARTYPE base = given.vt & ~VT_BYREF;
  return base == VT_DISPATCH || base == VT_UNKNOWN;
}

IUnknown* LoftedObjectOf(const VARIANT& given) {
  if (given.vt & VT_BYREF) return given.ppunkVal ? *given.ppunkVal : nullptr;
  return given.punkVal;
}

HRESULT CheckLoftedObjects(LONG count, const VARIANT& given) {
  if (given.vt & VT_ARRAY) return CheckClientArray(count, LoftedArrayOf(given), ClientElements::Objects);
  if (IsLoftedObject(given) && !LoftedObjectOf(given)) return E_INVALIDARG;
  return S_OK;
}

HRESULT ConvertLoftedObjects(LONG count, const VARIANT& given, VARIANT* objects) {
  if (!objects) return E_INVALIDARG;
  RETURN_IF_FAILED(CheckLoftedObjects(count, given));
  if (given.vt & VT_ARRAY) {
    // The unpacked elements go back to the services that made them when done.
    UnpackedArray unpacked(VT_UNKNOWN, count);
    RETURN_IF_FAILED(unpacked.Unpack(LoftedArrayOf(given)));
    SAFEARRAY* made = nullptr;
    RETURN_IF_FAILED(CreateSafeArrayFromValues(count, unpacked.data(), VT_UNKNOWN, &made));
    objects->vt = VT_ARRAY | VT_UNKNOWN;
    objects->parray = made;
    return S_OK;
  }
  if (IsLoftedObject(given)) return LoftedIdentity(LoftedObjectOf(given), objects);
  return VariantCopy(objects, &given);
}

HRESULT ConvertLoftedObject(const VARIANT& given, VARIANT* object) {
  if (!object) return E_INVALIDARG;
  if (IsLoftedObject(given) && LoftedObjectOf(given)) return LoftedIdentity(LoftedObjectOf(given), object);
  return VariantCopy(object, &given);
}
