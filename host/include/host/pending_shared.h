// Host services that the shared utilities declare for the whole library (the
// document engine's application, the automation utilities' conversions, the
// part-modelling services' unpacker and name texts), declared here with the
// same names and signatures until those declarations land; then this header
// goes and its includes point to the modules' headers.
#pragma once

#include "host/ordinals.h"

class GUserText;

namespace host {

// Document engine 47: the application object (interface identifier, output).
ZQ_HOST_ORDINAL(DocumentEngine, 47, HRESULT, (REFIID riid, IUnknown** application), E_NOTIMPL);
inline HRESULT GetApplicationObject(REFIID riid, IUnknown** application) {
  return CallOrdinal<Module::DocumentEngine, 47>(riid, application);
}

// Automation utilities 103 and 104: a VARIANT as a 32-bit integer (103 also
// called the flags form); 107: as a double.
ZQ_HOST_ORDINAL(AutomationUtility, 103, HRESULT, (VARIANT value, LONG* result), E_NOTIMPL);
ZQ_HOST_ORDINAL(AutomationUtility, 104, HRESULT, (VARIANT value, LONG* result), E_NOTIMPL);
ZQ_HOST_ORDINAL(AutomationUtility, 107, HRESULT, (VARIANT value, double* result), E_NOTIMPL);
inline HRESULT GetIntegerFromVariant(VARIANT value, LONG* result) {
  return CallOrdinal<Module::AutomationUtility, 103>(value, result);
}
inline HRESULT GetLongFromVariant(VARIANT value, LONG* result) {
  return CallOrdinal<Module::AutomationUtility, 104>(value, result);
}
inline HRESULT GetDoubleFromVariant(VARIANT value, double* result) {
  return CallOrdinal<Module::AutomationUtility, 107>(value, result);
}

// Part-modelling services 13009: the first count elements of a SAFEARRAY as
// a host-allocated array of interface pointers (VT_DISPATCH, VT_UNKNOWN) or
// BSTRs, each owned; 13018 releases them and frees the array.
ZQ_HOST_ORDINAL(PartModelling, 13009, HRESULT, (LONG count, SAFEARRAY* array, VARTYPE elementType, void*** elements),
                E_NOTIMPL);
ZQ_HOST_ORDINAL(PartModelling, 13018, HRESULT, (VARTYPE elementType, LONG count, void*** elements), E_NOTIMPL);
inline HRESULT GetObjectsFromSafeArray(LONG count, SAFEARRAY* array, VARTYPE elementType, void*** elements) {
  return CallOrdinal<Module::PartModelling, 13009>(count, array, elementType, elements);
}
inline HRESULT FreeObjectArray(VARTYPE elementType, LONG count, void*** elements) {
  return CallOrdinal<Module::PartModelling, 13018>(elementType, count, elements);
}
// 13014: a name text of an object (object, text, form); 13041: its second
// display text.
ZQ_HOST_ORDINAL(PartModelling, 13014, HRESULT, (IUnknown * object, GUserText* text, LONG form), E_NOTIMPL);
ZQ_HOST_ORDINAL(PartModelling, 13041, HRESULT, (IUnknown * object, GUserText* text), E_NOTIMPL);
inline HRESULT GetObjectNameText(IUnknown* object, GUserText* text, LONG form) {
  return CallOrdinal<Module::PartModelling, 13014>(object, text, form);
}
inline HRESULT GetObjectLabelText(IUnknown* object, GUserText* text) {
  return CallOrdinal<Module::PartModelling, 13041>(object, text);
}

}  // namespace host
