// The shared conversion, array and proxy utilities as far as the property
// classes need them, written here in their smallest form until the
// framework's shared utilities land; then the callers switch to those and
// this file goes. Each function states what it stands for.
#pragma once

#include <string>

#include "framework/frame.h"
#include "internal/properties_records.h"

namespace pending_shared {

// IsVariantMissing: a VARIANT of type VT_EMPTY or VT_ERROR (an optional
// argument left out).
bool IsVariantMissing(const VARIANT& value);

// The document engine's application getter (ordinal 47) asked for IUnknown.
HRESULT GetApplication(IUnknown** ppApplication);

// The automation utilities' VARIANT conversions: to a long (ordinal 104),
// to a double (107), and the 32-bit flags form (103).
HRESULT VariantToLong(const VARIANT& value, LONG* pValue);
HRESULT VariantToDouble(const VARIANT& value, DOUBLE* pValue);
HRESULT VariantToFlags(const VARIANT& value, LONG* pValue);

// The checked unpack of a client's count and SAFEARRAY: E_INVALIDARG for a
// negative count, a null array, an array that is not one-dimensional, whose
// elements are not of the type asked (objects: VT_DISPATCH or VT_UNKNOWN) or
// that holds fewer than count elements.
HRESULT CheckClientArray(LONG count, SAFEARRAY* array, VARTYPE elementType);

// GetValuesFromSafeArray: the first count elements of a one-dimensional
// SAFEARRAY (interface elements AddRef'ed; VARIANTs copied into the VARIANTs
// the destination points to). The array is checked first as above.
HRESULT GetValuesFromSafeArray(SAFEARRAY* array, LONG count, LONG* values);
HRESULT GetValuesFromSafeArray(SAFEARRAY* array, LONG count, DOUBLE* values);
HRESULT GetValuesFromSafeArray(SAFEARRAY* array, LONG count, IUnknown** values);
HRESULT GetValuesFromSafeArray(SAFEARRAY* array, LONG count, VARIANT** values);

// PutValuesInSafeArray (double form): a new one-dimensional VT_R8 array of
// the values, lower bound 0, owned by the caller.
HRESULT PutValuesInSafeArray(LONG count, const DOUBLE* values, SAFEARRAY** ppArray);

// CreateSafeArrayFromValues for VT_UNKNOWN: a new zero-based VT_UNKNOWN array
// of the objects' identities (each with a reference of the array's own); a
// null object is E_FAIL.
HRESULT CreateUnknownSafeArray(LONG count, IUnknown* const* objects, SAFEARRAY** ppArray);

// JMPutArrayInUserSafeArrayOfDispatches: the items into the caller's
// one-dimensional array of objects (lower and upper bounds at least 0, made
// larger when it is too small) or into a new VT_DISPATCH array with lower
// bound 1; every element AddRef'ed, elements past count null.
HRESULT PutDispatchesInUserSafeArray(IDispatch* const* items, LONG count, SAFEARRAY** ppArray);

// GetInternalReferenceByKind: the host's internal reference to an automation
// object by kind. Kinds 1, 5 and 7: the model object behind the object's
// reference proxy (which must reference exactly one object). The output is
// cleared first.
HRESULT GetInternalReferenceByKind(IUnknown* object, LONG kind, IUnknown** ppReference);

// GetDispatchFromProxy: the automation object of a host reference proxy.
HRESULT GetDispatchFromProxy(IUnknown* proxy, IDispatch** ppDispatch);

// FindNamedOwner: the object whose name texts stand for this one (the model's
// named owner when the object answers IModelInternal with one, else the
// object itself), held while the caller uses it.
ComPtr<IUnknown> FindNamedOwner(IUnknown* object);

// The name-text pair of the common members: the first (part-modelling
// services 13014 with the flag 1) or the second (13041) name text of the
// object's named owner, as a new BSTR of all its characters; a failure of
// the service leaves the output unwritten.
HRESULT ReadNameText(IUnknown* object, bool first, BSTR* pText);

// A host object list unpacked from a client's SAFEARRAY of objects by the
// part-modelling services (13009, element type 9), handed back to them
// (13018) when it goes. Check the array first (CheckClientArray).
class UnpackedObjects {
 public:
  UnpackedObjects() = default;
  UnpackedObjects(const UnpackedObjects&) = delete;
  UnpackedObjects& operator=(const UnpackedObjects&) = delete;
  ~UnpackedObjects();
  // E_FAIL when the services succeed without a list for a count above 0.
  HRESULT Unpack(LONG count, SAFEARRAY* array);
  IUnknown* operator[](LONG i) const { return elements_[i]; }

 private:
  LONG count_ = 0;
  IUnknown** elements_ = nullptr;
};

// Text in the ANSI code page and back (NewAnsiFromWide, ConvertStrAtoW).
HRESULT AnsiFromWide(const OLECHAR* text, UINT length, std::string* ansi);
// A null text gives a null BSTR.
HRESULT BstrFromAnsi(const char* text, BSTR* out);

}  // namespace pending_shared
