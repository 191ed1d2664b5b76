#include "treatments/Choices.h"

#include "framework/AutomationUtilities.h"
#include "host/aututil.h"

HRESULT TwoWayChoice::FromOptional(VARIANT given, LONG* pHost) const {
  if (IsVariantMissing(given)) {
    *pHost = firstHost;
    return S_OK;
  }
  LONG client = 0;
  host::GetLongFromVariant(given, &client);  // its answer is not looked at: unconverted stays 0
  if (client == firstClient) {
    *pHost = firstHost;
  } else if (client == secondClient) {
    *pHost = secondHost;
  } else {
    return E_INVALIDARG;
  }
  return S_OK;
}
