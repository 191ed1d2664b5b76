#include "treatments/Choices.h"

#include "framework/AutomationUtilities.h"
#include "host/aututil.h"

HRESULT TwoWayChoice::FromOptional(VARIANT given, LONG* pHost) const {
  if (IsVariantMissing(given)) {
    *pHost = firstHost;
    return S_OK;
  }
  LONG client = 0;
  // Its answer ends nothing: unconverted is 0 (what a failed conversion left is not read).
  if (FAILED(host::GetLongFromVariant(given, &client))) client = 0;
  if (client == firstClient) {
    *pHost = firstHost;
  } else if (client == secondClient) {
    *pHost = secondHost;
  } else {
    return E_INVALIDARG;
  }
  return S_OK;
}
