#include "framework/blocks/NumberedAttributes.h"

#include <cmath>
#include <utility>

#include "base/jarray.h"
#include "framework/Adapters.h"
#include "framework/ReferenceProxies.h"
#include "framework/blocks/ReferenceBracket.h"
#include "host/partmodelling.h"

namespace numbered_attributes {

namespace {

// The reference made from the client's object in the feature's context, or
// the axis reference derived from it; every failure reported, a success
// without the object E_POINTER (reported).
HRESULT MakeReference(IUnknown* outer, IDispatch* value, bool axis, ComPtr<IUnknown>* reference,
                      const ReportSite& site) {
  ComPtr<IUnknown> context;
  const HRESULT found = DropIfFailed(host::GetObjectContext(outer, context.put(), 1), context);
  RETURN_IF_FAILED_AT(site, Delivered(found, context.Get()));
  // The address of the argument is the one-element array of objects.
  IUnknown* objects[1] = {value};
  ComPtr<IUnknown> made;
  const HRESULT madeHr = DropIfFailed(host::CreateReferenceFromObjects(context.Get(), 1, objects, made.put()), made);
  RETURN_IF_FAILED_AT(site, Delivered(madeHr, made.Get()));
  if (!axis) {
    *reference = std::move(made);
    return S_OK;
  }
  ComPtr<IUnknown> derived;
  const HRESULT derivedHr = DropIfFailed(host::DeriveAxisReference(made.Get(), derived.put()), derived);
  RETURN_IF_FAILED_AT(site, Delivered(derivedHr, derived.Get()));
  *reference = std::move(derived);
  return S_OK;
}

}  // namespace

HRESULT GetReference(IUnknown* outer, LONG id, IDispatch** ppValue, const ReportSite& site) {
  ComPtr<IUnknown> reference;
  RETURN_IF_FAILED_AT(site, DropIfFailed(host::GetNumberedAttribute(outer, id, reference.put(), nullptr), reference));
  // An attribute that holds no reference is E_INVALIDARG here, unreported.
  return GetDispatchFromProxy(reference.Get(), ppValue);
}

HRESULT SetReference(IUnknown* outer, LONG id, IDispatch* value, bool axis, const ReportSite& site, LONG flag) {
  ComPtr<IUnknown> reference;
  RETURN_IF_FAILED(MakeReference(outer, value, axis, &reference, site));
  // The reset and the transmigration take the reference as a one-element
  // growable array, which neither owns nor releases it; storage the array
  // cannot have is reported like every step up to the reset.
  JArray<IUnknown*> references;
  RETURN_IF_FAILED_AT(site, references.Add(reference.Get()));
  RETURN_IF_FAILED_AT(site, TXResetOrTransmigrateProxy(1, references.GetData(), 1));
  ReferenceReplacementBracket bracket(outer);
  const HRESULT written = host::SetNumberedAttribute(outer, id, reference.Get(), nullptr, flag);
  if (FAILED(written)) return written;
  return TXResetOrTransmigrateProxy(1, references.GetData(), 0);
}

HRESULT SetHostObject(IUnknown* outer, LONG id, IDispatch* value, LONG flag) {
  adapt::HostObject object(value);
  RETURN_IF_FAILED(object.Resolve());
  JArray<IUnknown*> references;
  RETURN_IF_FAILED(references.Add(object.Pass()));
  ReferenceReplacementBracket bracket(outer);
  RETURN_IF_FAILED(TXResetOrTransmigrateProxy(1, references.GetData(), 1));
  RETURN_IF_FAILED(host::SetNumberedAttribute(outer, id, object.Pass(), nullptr, flag));
  return TXResetOrTransmigrateProxy(1, references.GetData(), 0);
}

HRESULT GetDouble(IUnknown* outer, LONG id, DOUBLE* pValue, const ReportSite& site) {
  double stored = 0.0;
  RETURN_IF_FAILED_AT(site, host::GetNumberedAttribute(outer, id, nullptr, &stored));
  *pValue = stored;
  return S_OK;
}

HRESULT SetDouble(IUnknown* outer, LONG id, DOUBLE value, const ReportSite& site, LONG flag) {
  const double stored = value;
  return ReportIfFailed(host::SetNumberedAttribute(outer, id, nullptr, &stored, flag), site);
}

HRESULT GetLong(IUnknown* outer, LONG id, LONG* pValue, const ReportSite& site) {
  double stored = 0.0;
  RETURN_IF_FAILED_AT(site, host::GetNumberedAttribute(outer, id, nullptr, &stored));
  // Truncated toward zero; what has no 32-bit value (not a number, or out of
  // range once truncated) is refused rather than converted.
  const double truncated = std::trunc(stored);
  if (!(truncated >= -2147483648.0 && truncated <= 2147483647.0)) return ReportFailure(E_FAIL, site);
  *pValue = static_cast<LONG>(truncated);
  return S_OK;
}

HRESULT SetLong(IUnknown* outer, LONG id, LONG value, const ReportSite& site, LONG flag) {
  return SetDouble(outer, id, static_cast<double>(value), site, flag);
}

}  // namespace numbered_attributes
