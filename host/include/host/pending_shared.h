// Host services that the shared utilities declare for the whole library,
// declared here with the signatures the property classes rely on until those
// declarations land (then this header goes and its includes point there).
#pragma once

#include "host/ordinals.h"

class GUserText;

namespace host {

// Document engine 47: the application object, asked for an interface.
ZQ_HOST_ORDINAL(DocumentEngine, 47, HRESULT, (REFIID riid, IUnknown** ppApplication), E_NOTIMPL);

// Automation utilities: VARIANT to a 32-bit integer (103, the flags form;
// 104) and to a double (107).
ZQ_HOST_ORDINAL(AutomationUtility, 103, HRESULT, (VARIANT value, LONG* pValue), E_NOTIMPL);
ZQ_HOST_ORDINAL(AutomationUtility, 104, HRESULT, (VARIANT value, LONG* pValue), E_NOTIMPL);
ZQ_HOST_ORDINAL(AutomationUtility, 107, HRESULT, (VARIANT value, DOUBLE* pValue), E_NOTIMPL);

// Part-modelling services 13009: unpacks count elements of a SAFEARRAY of
// the element type (9, 13 or 8) into a host array; 13018 frees such an array
// and releases its elements.
ZQ_HOST_ORDINAL(PartModelling, 13009, HRESULT, (LONG count, SAFEARRAY* array, LONG elementType, void** ppElements),
                E_NOTIMPL);
ZQ_HOST_ORDINAL(PartModelling, 13018, HRESULT, (LONG elementType, LONG count, void** ppElements), E_NOTIMPL);
// 13014 and 13041: the two name texts of an object.
ZQ_HOST_ORDINAL(PartModelling, 13014, HRESULT, (IUnknown * object, GUserText* text, LONG flag), E_NOTIMPL);
ZQ_HOST_ORDINAL(PartModelling, 13041, HRESULT, (IUnknown * object, GUserText* text), E_NOTIMPL);

}  // namespace host
