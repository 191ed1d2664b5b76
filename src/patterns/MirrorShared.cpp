/*
 * Gives the client a pattern's input features as a SAFEARRAY, from the host's array and its
 * separately fetched count.
 */
#include "patterns/MirrorShared.h"

#include "framework/ObjectConversion.h"
#include "framework/blocks/ObjectArrays.h"

namespace mirror_shared {

HRESULT HandOutInputFeatures(IPatternFeatureInternal* pattern, SAFEARRAY** ppFeatures) {
  SafeArrayPtr features;
  RETURN_IF_FAILED(pattern->GetInputFeatures(features.put()));
  if (!features.Get()) return E_FAIL;
  LONG count = 0;
  RETURN_IF_FAILED(pattern->GetInputFeatureCount(&count));
  LONG delivered = 0;
  // Detach ends the guard's ownership, so the array is HandOutHostObjects' to deal with; the
  // delivered count is dropped.
  return HandOutHostObjects(count, features.Detach(), EmptyHostList::ThroughHelpers, &delivered, ppFeatures);
}

}  // namespace mirror_shared
