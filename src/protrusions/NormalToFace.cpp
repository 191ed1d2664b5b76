#include "protrusions/NormalToFace.h"

#include "framework/AutomationUtilities.h"
#include "host/fwautomation.h"

HRESULT NormalToFaceReferences::Check(LONG count, const VARIANT& objects) {
  const bool byReference = (objects.vt & VT_BYREF) != 0;
  if (objects.vt & VT_ARRAY) {
    if (byReference && !objects.pparray) return E_INVALIDARG;
    SAFEARRAY* array = byReference ? *objects.pparray : objects.parray;
    RETURN_IF_FAILED(CheckClientArray(count, array, ClientElements::Objects));
    array_ = array;
  } else if ((objects.vt & VT_TYPEMASK) == VT_DISPATCH) {
    if (byReference && !objects.ppdispVal) return E_INVALIDARG;
    IDispatch* single = byReference ? *objects.ppdispVal : objects.pdispVal;
    // One object: the host never receives a count beyond it.
    if (!single || count < 0 || count > 1) return E_INVALIDARG;
    single_ = single;
  } else {
    return E_FAIL;
  }
  count_ = count;
  return S_OK;
}

HRESULT NormalToFaceReferences::Resolve() {
  auto referenceOf = [](IDispatch* object, IUnknown** reference) {
    *reference = nullptr;
    const HRESULT hr = DropIfFailed(host::GetInternalObjectFromDispatch(object, reference), *reference);
    return Delivered(hr, *reference);
  };
  if (single_) {
    RETURN_IF_FAILED(references_.get()->SetSize(1));
    return referenceOf(single_, &references_[0]);
  }
  // The unpacked objects go back to the services that made them when done.
  UnpackedArray objects(VT_DISPATCH, count_);
  RETURN_IF_FAILED(objects.Unpack(array_));
  for (LONG i = 0; i < count_; ++i)
    if (!objects.Object(i)) return E_INVALIDARG;
  RETURN_IF_FAILED(references_.get()->SetSize(count_));
  for (LONG i = 0; i < count_; ++i) {
    // The references made so far go with the owner.
    RETURN_IF_FAILED(referenceOf(static_cast<IDispatch*>(objects[i]), &references_[static_cast<std::size_t>(i)]));
  }
  return S_OK;
}
