#include "framework/blocks/ModelBody.h"

#include "framework/AutomationUtilities.h"
#include "framework/ObjectConversion.h"
#include "host/aututil.h"
#include "host/partmodelling.h"
#include "host/taglist.h"
#include "internal/documents.h"

namespace {

// The number a VARIANT argument holds, unless it was left out (then *value
// keeps its default).
HRESULT NumberOf(VARIANT argument, LONG* value, const ReportSite& site) {
  if (IsVariantMissing(argument)) return S_OK;
  return ReportIfFailed(host::GetLongFromVariant(argument, value), site);
}

}  // namespace

HRESULT SaveModelBody(IUnknown* outer, BSTR fileName, VARIANT format, VARIANT option,
                      const ReportSite& conversionSite) {
  LONG formatValue = 2;
  LONG optionValue = 0;
  TAG_LIST bodies;
  RETURN_IF_FAILED(NumberOf(option, &optionValue, conversionSite));
  RETURN_IF_FAILED(NumberOf(format, &formatValue, conversionSite));
  bool haveBody = false;
  ComPtr<IModelInternal> model;
  if (SUCCEEDED(QueryNonNull(outer, &model))) {
    LONG body = 0;
    LONG_PTR second = 0;  // the host's second value, pointer-sized, not used
    // A model without a body (or whose body cannot be read) exports without a list.
    if (SUCCEEDED(model->GetBody(&body, &second, 0, 0)) && body != 0) {
      bodies.Append(static_cast<KernelTag>(body));
      haveBody = true;
    }
  }
  return host::WriteModelBody(outer, fileName, formatValue, &optionValue, haveBody ? &bodies : nullptr);
}
