// The shared conversion, array and proxy utilities as far as the property
// classes need them, written here in their smallest form with the shared
// utilities' names and signatures until those land; then the callers drop the
// pending_shared qualifier, include the shared headers, and the first part of
// this file goes. The second part (the named owner, the name texts, the
// unpacked object list, the ANSI texts) is the property classes' own.
#pragma once

#include <string>

#include "framework/frame.h"
#include "host/pending_shared.h"
#include "internal/properties_records.h"

namespace pending_shared {

// ---- Stand-ins for the shared utilities --------------------------------------------

// 1 when an optional argument was left out: the type word is exactly VT_EMPTY
// or VT_ERROR.
int IsVariantMissing(VARIANT value);

// What a client's array has to hold.
enum class ClientElements {
  Objects,   // VT_UNKNOWN or VT_DISPATCH
  Longs,     // VT_I4
  Doubles,   // VT_R8
  Texts,     // VT_BSTR
  Variants,  // VT_VARIANT
};
// The checked unpack of a client's count and SAFEARRAY: E_INVALIDARG for a
// negative count, a null array, an array of more than one dimension, a count
// beyond its elements, or an element type other than `elements` allows.
HRESULT CheckClientArray(LONG count, SAFEARRAY* array, ClientElements elements);

// GetValuesFromSafeArray: the first count elements of a one-dimensional
// SAFEARRAY (objects AddRef'ed; VARIANTs copied into the VARIANTs the
// destination points to), the array checked first as above.
HRESULT GetValuesFromSafeArray(SAFEARRAY* array, LONG count, LONG* values);
HRESULT GetValuesFromSafeArray(SAFEARRAY* array, LONG count, double* values);
HRESULT GetValuesFromSafeArray(SAFEARRAY* array, LONG count, IUnknown** values);
HRESULT GetValuesFromSafeArray(SAFEARRAY* array, LONG count, VARIANT** values);

// PutValuesInSafeArray (doubles): a new zero-based VT_R8 array of the values,
// owned by the caller.
HRESULT PutValuesInSafeArray(LONG count, const double* values, SAFEARRAY** holder);

// CreateSafeArrayFromValues, for VT_UNKNOWN: a new zero-based VT_UNKNOWN array
// of the objects' identities (each with a reference of the array's own); a
// null object is E_FAIL; other types E_FAIL here.
HRESULT CreateSafeArrayFromValues(LONG count, const void* values, VARTYPE type, SAFEARRAY** ppArray);

// JMPutArrayInUserSafeArrayOfDispatches: the items into the caller's
// one-dimensional array of objects (both bounds at least 0; made larger when
// too small) or into a new VT_DISPATCH array with lower bound 1 (a caller's
// array that cannot be used is destroyed and replaced); every element
// AddRef'ed, what the array held released, elements past count null.
HRESULT JMPutArrayInUserSafeArrayOfDispatches(IDispatch** items, ULONG count, SAFEARRAY** ppArray);

// GetInternalReferenceByKind: the host's internal reference to an automation
// object by kind. Kinds 1, 5 and 7: the host object its reference proxy
// references (exactly one), as its IModelEntity's IUnknown; the other kinds
// are the part-reference module's (E_INVALIDARG here). The output is nulled
// first.
HRESULT GetInternalReferenceByKind(IUnknown* object, LONG kind, IUnknown** ppReference);

// GetDispatchFromProxy: the automation object of a host reference proxy (the
// proxy's automation-object source).
HRESULT GetDispatchFromProxy(IUnknown* proxy, IDispatch** ppDispatch);

// ---- The property classes' own helpers ---------------------------------------------

// The object whose name texts stand for this one (the model's named owner
// when the object answers IModelInternal with one, else the object itself),
// held while the caller uses it.
ComPtr<IUnknown> FindNamedOwner(IUnknown* object);

// The first (part-modelling services 13014 with the form 1) or the second
// (13041) name text of the object's named owner, as a new BSTR of all its
// characters; a failure of the service leaves the output unwritten.
HRESULT ReadNameText(IUnknown* object, bool first, BSTR* pText);

// A host object list unpacked from a client's SAFEARRAY of objects by the
// part-modelling services (13009, element type VT_DISPATCH), handed back to
// them (13018) when it goes. Check the array first (CheckClientArray).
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

// Text in the ANSI code page and back; a null text gives an empty one and a
// null BSTR.
HRESULT AnsiFromWide(const OLECHAR* text, UINT length, std::string* ansi);
HRESULT BstrFromAnsi(const char* text, BSTR* out);

}  // namespace pending_shared
