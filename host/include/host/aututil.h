// The host's automation utility module: SAFEARRAY helpers (imported by name)
// and VARIANT conversions (by ordinal). The stand-in does the work for real:
// an array is read only within its bounds and only as the element type it
// holds.
#pragma once

#include "base/hostapi.h"
#include "base/jarray.h"
#include "host/service.h"

// GetValuesFromSafeArray(array, count, destination): copies the first count
// elements of a one-dimensional array into a destination of count elements.
// Objects arrive with one reference each (the caller releases them); they are
// read from an array of VT_UNKNOWN, VT_DISPATCH or VT_VARIANT (each VARIANT an
// object, or empty or null for a null pointer), and the IDispatch overload
// asks each object for IDispatch. The VARIANT overload copies into count
// VARIANTs the caller provides, by their addresses. A count below 0 or beyond
// the elements is E_INVALIDARG, another element type DISP_E_TYPEMISMATCH; on
// failure nothing is left in the destination.
HOST_API HRESULT GetValuesFromSafeArray(SAFEARRAY* array, LONG count, LONG* values);
HOST_API HRESULT GetValuesFromSafeArray(SAFEARRAY* array, LONG count, double* values);
HOST_API HRESULT GetValuesFromSafeArray(SAFEARRAY* array, LONG count, BYTE* values);
HOST_API HRESULT GetValuesFromSafeArray(SAFEARRAY* array, LONG count, IUnknown** values);
HOST_API HRESULT GetValuesFromSafeArray(SAFEARRAY* array, LONG count, IDispatch** values);
HOST_API HRESULT GetValuesFromSafeArray(SAFEARRAY* array, LONG count, VARIANT** values);

// PutValuesInSafeArray(count, source, holder): a new zero-based array of
// VT_I4, VT_R8, VT_BSTR, VT_UNKNOWN or VT_DISPATCH holding copies of the count
// values (its own reference to each object) goes to the holder, owned by the
// caller; what the holder held before is overwritten.
HOST_API HRESULT PutValuesInSafeArray(LONG count, const LONG* values, SAFEARRAY** holder);
HOST_API HRESULT PutValuesInSafeArray(LONG count, const double* values, SAFEARRAY** holder);
HOST_API HRESULT PutValuesInSafeArray(LONG count, const BSTR* values, SAFEARRAY** holder);
HOST_API HRESULT PutValuesInSafeArray(LONG count, IUnknown* const* values, SAFEARRAY** holder);
HOST_API HRESULT PutValuesInSafeArray(LONG count, IDispatch* const* values, SAFEARRAY** holder);

// AutUtlCreateAndFillSafearrayInOptionalVariant(variant, count, items,
// elementType): a new zero-based array of elementType (VT_UNKNOWN, or
// VT_DISPATCH with each item asked for IDispatch) holding the first count
// items of the list, each with its own reference, stored in the caller's
// VARIANT: through its reference when it is VT_BYREF | VT_VARIANT or
// VT_BYREF | VT_ARRAY of that type (the array it referenced is destroyed),
// otherwise as its value (what it held is cleared). A null VARIANT or list, a
// count below 0 or beyond the list, or another element type is E_INVALIDARG.
HOST_API HRESULT AutUtlCreateAndFillSafearrayInOptionalVariant(VARIANT* variant, LONG count,
                                                              const JArray<IUnknown*>* items, VARTYPE elementType);

// The reference key of an assembly occurrence and back. The first makes a
// key from roadmap data (data length, data, key-length output, key output: a
// new zero-based VT_UI1 array owned by the caller); the second gives the
// roadmap data of a key (key length, key bytes, data-length output, data
// output: the data stay the utility's, valid until later conversions have
// displaced them). The stand-in's key holds the data's length, the data and a
// check over both, so a key cut short, lengthened or changed is refused with
// E_INVALIDARG; a null pointer or a length below 0 too.
HOST_API HRESULT AutUtlCreateAsmOccurrenceReferenceKeyFromRoadmapData(LONG dataLength, const BYTE* data,
                                                                     LONG* keyLength, SAFEARRAY** key);
HOST_API HRESULT AutUtlGetRoadmapDataFomAsmReferenceKey(LONG keyLength, const BYTE* key, LONG* dataLength,
                                                       BYTE** data);

namespace host {

// The table keys of the named helpers.
enum AutomationUtilityExport : int {
  kGetLongsFromSafeArray = NamedExport(1),
  kGetDoublesFromSafeArray,
  kGetBytesFromSafeArray,
  kGetUnknownsFromSafeArray,
  kGetDispatchesFromSafeArray,
  kGetVariantsFromSafeArray,
  kPutLongsInSafeArray,
  kPutDoublesInSafeArray,
  kPutBstrsInSafeArray,
  kPutUnknownsInSafeArray,
  kPutDispatchesInSafeArray,
  kCreateAndFillSafearrayInOptionalVariant,
  kCreateAsmOccurrenceReferenceKey,
  kGetRoadmapDataFromAsmReferenceKey,
};
ZQ_HOST_ORDINAL(AutomationUtility, kGetLongsFromSafeArray, HRESULT, (SAFEARRAY*, LONG, LONG*), E_NOTIMPL);
ZQ_HOST_ORDINAL(AutomationUtility, kGetDoublesFromSafeArray, HRESULT, (SAFEARRAY*, LONG, double*), E_NOTIMPL);
ZQ_HOST_ORDINAL(AutomationUtility, kGetBytesFromSafeArray, HRESULT, (SAFEARRAY*, LONG, BYTE*), E_NOTIMPL);
ZQ_HOST_ORDINAL(AutomationUtility, kGetUnknownsFromSafeArray, HRESULT, (SAFEARRAY*, LONG, IUnknown**), E_NOTIMPL);
ZQ_HOST_ORDINAL(AutomationUtility, kGetDispatchesFromSafeArray, HRESULT, (SAFEARRAY*, LONG, IDispatch**), E_NOTIMPL);
ZQ_HOST_ORDINAL(AutomationUtility, kGetVariantsFromSafeArray, HRESULT, (SAFEARRAY*, LONG, VARIANT**), E_NOTIMPL);
ZQ_HOST_ORDINAL(AutomationUtility, kPutLongsInSafeArray, HRESULT, (LONG, const LONG*, SAFEARRAY**), E_NOTIMPL);
ZQ_HOST_ORDINAL(AutomationUtility, kPutDoublesInSafeArray, HRESULT, (LONG, const double*, SAFEARRAY**), E_NOTIMPL);
ZQ_HOST_ORDINAL(AutomationUtility, kPutBstrsInSafeArray, HRESULT, (LONG, const BSTR*, SAFEARRAY**), E_NOTIMPL);
ZQ_HOST_ORDINAL(AutomationUtility, kPutUnknownsInSafeArray, HRESULT, (LONG, IUnknown* const*, SAFEARRAY**), E_NOTIMPL);
ZQ_HOST_ORDINAL(AutomationUtility, kPutDispatchesInSafeArray, HRESULT, (LONG, IDispatch* const*, SAFEARRAY**),
                E_NOTIMPL);
ZQ_HOST_ORDINAL(AutomationUtility, kCreateAndFillSafearrayInOptionalVariant, HRESULT,
                (VARIANT*, LONG, const JArray<IUnknown*>*, VARTYPE), E_NOTIMPL);
ZQ_HOST_ORDINAL(AutomationUtility, kCreateAsmOccurrenceReferenceKey, HRESULT, (LONG, const BYTE*, LONG*, SAFEARRAY**),
                E_NOTIMPL);
ZQ_HOST_ORDINAL(AutomationUtility, kGetRoadmapDataFromAsmReferenceKey, HRESULT, (LONG, const BYTE*, LONG*, BYTE**),
                E_NOTIMPL);

// 103 and 104: a VARIANT as a 32-bit integer (VARIANT by value, address of
// the integer). Also called the VARIANT-to-integer or VARIANT-to-long
// conversion.
ZQ_HOST_SERVICE(GetIntegerFromVariant, AutomationUtility, 103, HRESULT, (VARIANT value, LONG* result), (value, result),
                E_NOTIMPL)
ZQ_HOST_SERVICE(GetLongFromVariant, AutomationUtility, 104, HRESULT, (VARIANT value, LONG* result), (value, result),
                E_NOTIMPL)
// 107: a VARIANT as a double. Also called the VARIANT-to-double conversion.
ZQ_HOST_SERVICE(GetDoubleFromVariant, AutomationUtility, 107, HRESULT, (VARIANT value, double* result),
                (value, result), E_NOTIMPL)
// 105 (the stand-in's number; the host's export table numbers it): a VARIANT
// as a Boolean (VARIANT by value, address of a 32-bit value, nonzero for
// true). Also called the VARIANT-to-Boolean conversion.
ZQ_HOST_SERVICE(GetBooleanFromVariant, AutomationUtility, 105, HRESULT, (VARIANT value, LONG* result),
                (value, result), E_NOTIMPL)
// 113: an optional VARIANT output filled with a VT_ARRAY | VT_DISPATCH array
// of count objects (count, objects, output). Also called the filling of an
// optional VARIANT from an array of IDispatch pointers.
ZQ_HOST_SERVICE(PutDispatchArrayInVariant, AutomationUtility, 113, HRESULT,
                (LONG count, IDispatch* const* objects, VARIANT* out), (count, objects, out), E_NOTIMPL)
// 190 (the stand-in's number; the host's export table numbers it): a long
// into a VARIANT output (value, output). Also called the long-to-VARIANT
// conversion.
ZQ_HOST_SERVICE(PutLongInVariant, AutomationUtility, 190, HRESULT, (LONG value, VARIANT* out), (value, out), E_NOTIMPL)

}  // namespace host
