// The host's framework-automation module: the host object behind an
// automation object.
#pragma once

#include "host/service.h"

namespace host {

// 6: the host object (a reference proxy where the object stands for
// geometry) behind an automation object, with one reference; a null output
// counts as failure. Also called the internal object behind an automation
// object.
ZQ_HOST_SERVICE(GetInternalObjectFromDispatch, FrameworkAutomation, 6, HRESULT,
                (IDispatch * automationObject, IUnknown** internalObject), (automationObject, internalObject), E_NOTIMPL)

}  // namespace host
