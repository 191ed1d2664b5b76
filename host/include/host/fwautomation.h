// The host's framework-automation module: the host object behind an
// automation object.
#pragma once

#include "host/service.h"

namespace host {

// 6: the host object (a reference proxy where the object stands for
// geometry) behind an automation object, with one reference; a null output
// counts as failure.
ZQ_HOST_SERVICE(GetInternalObjectFromDispatch, FrameworkAutomation, 6, HRESULT,
                (IDispatch * automationObject, IUnknown** internalObject), (automationObject, internalObject), E_NOTIMPL)

}  // namespace host
