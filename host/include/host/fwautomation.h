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

// 4: the attribute-query object of a host object (object, output).
ZQ_HOST_SERVICE(GetAttributeQuery, FrameworkAutomation, 4, HRESULT, (IUnknown * object, IUnknown** query),
                (object, query), E_NOTIMPL)
// 5: the automation object of a host object of a document (host object,
// document, output).
ZQ_HOST_SERVICE(GetAutomationObjectOf, FrameworkAutomation, 5, HRESULT,
                (IUnknown * hostObject, IUnknown* document, IUnknown** automationObject),
                (hostObject, document, automationObject), E_NOTIMPL)

}  // namespace host
