// The body export behind the SaveBody of every model class (the part
// document's models, the flat-pattern, weld-part and weld-bead models).
#pragma once

#include "framework/Frame.h"

// The body export of a model's SaveBody: the option VARIANT, then the format
// VARIANT, each converted to a number unless left out (option 0, format 2; a
// failed conversion reported at conversionSite and returned); the model's
// body (IModelInternal slot 79) in a tag list when it has one; then
// part-modelling services 37099 (model, file name, format, address of the
// option, the list or null), whose HRESULT is the result. The file name goes
// to the host unchanged.
HRESULT SaveModelBody(IUnknown* outer, BSTR fileName, VARIANT format, VARIANT option, const ReportSite& conversionSite);
