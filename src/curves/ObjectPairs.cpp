#include "curves/ObjectPairs.h"

#include "ole/oleauto.h"

namespace curves {

HRESULT LentHostObjectArray::Resolve() {
  RETURN_IF_FAILED(HostObjectOrSelf::Resolve());
  array_.Attach(SafeArrayCreateVector(VT_DISPATCH, 0, 1));
  if (!array_.Get()) return E_OUTOFMEMORY;
  LONG first = 0;
  return SafeArrayPutElement(array_.Get(), &first, value_.Get());
}

}  // namespace curves
