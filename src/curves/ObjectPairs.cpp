#include "curves/ObjectPairs.h"

#include "host/fwautomation.h"
#include "ole/oleauto.h"

namespace curves {

HRESULT LentHostObjectArray::Resolve() {
  if (without_ == WithoutHostObject::OwnIUnknown) {
    RETURN_IF_FAILED(HostObjectOrSelf::Resolve());
  } else {
    const HRESULT converted = DropIfFailed(host::GetInternalObjectFromDispatch(object_, value_.put()), value_);
    RETURN_IF_FAILED(Delivered(converted, value_.Get()));
  }
  array_.Attach(SafeArrayCreateVector(VT_DISPATCH, 0, 1));
  if (!array_.Get()) return E_OUTOFMEMORY;
  LONG first = 0;
  return SafeArrayPutElement(array_.Get(), &first, value_.Get());
}

}  // namespace curves
