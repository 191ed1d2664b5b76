#include "curves/KeyPoints.h"

#include "framework/ReferenceProxies.h"

namespace curves {

HRESULT KeyPointOf::Resolve() {
  if (!used_) return S_OK;
  RETURN_IF_FAILED(host_.Resolve());
  IUnknown* objects[] = {host_.Pass()};
  return BuildKeyPointReferences(1, objects, &kind_, reference_.get());
}

}  // namespace curves
