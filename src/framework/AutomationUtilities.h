// Shared conversions between automation values and the host's: optional
// arguments, Booleans, arrays of objects and values as SAFEARRAYs, ANSI text;
// and the one check of every array a client hands in. They run inside the
// calling member's frame and report, where they do, under their own names
// with the source path ".\src\Pautoutl".
#pragma once

#include "Frame.h"
#include "ole/oleauto.h"

// The source the shared functions report under, each with its own name.
inline constexpr SourceFile kPautoutl{".\\src\\Pautoutl", nullptr};

// A long as the host takes it in a VARIANT (a collection's 1-based index, a
// kind or option of an adder): a VT_I4 VARIANT.
inline VARIANT HostLong(LONG value) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_I4;
  v.lVal = value;
  return v;
}

// A count the host's getter `read` of `own` gives, into *count: the host's
// failure passes on unreported and a negative count is E_UNEXPECTED, both
// with *count left as it was; a count read sizes the arrays it fills as it is.
template <class O, class I>
HRESULT ReadHostCount(O* own, HRESULT (STDMETHODCALLTYPE I::*read)(LONG*), LONG* count) {
  LONG given = 0;
  RETURN_IF_FAILED((own->*read)(&given));
  if (given < 0) return E_UNEXPECTED;
  *count = given;
  return S_OK;
}

// 1 when an optional argument was left out: the type word is exactly VT_EMPTY
// or VT_ERROR; 0 for anything else (VT_NULL, arrays, VT_ERROR | VT_BYREF).
int IsVariantMissing(VARIANT value);

// Turns an internal Boolean into a VARIANT_BOOL in place: exactly 1 becomes
// VARIANT_TRUE, anything else VARIANT_FALSE. A null pointer is E_FAIL.
HRESULT ToVariantBool(SHORT* value);

// Stores count objects into the caller's array of VT_UNKNOWN or VT_DISPATCH
// (one dimension, grown once when too small unless fixed-size), or into a new
// VT_UNKNOWN array with lower bound 1. Every element is cleared (what it held
// released) before items 0..count-1 go into elements 0..count-1, AddRef'ed;
// into a VT_DISPATCH array each item goes as its IDispatch. An array that is
// not one of object pointers is E_INVALIDARG and left as it was. Also called
// the items-to-client-array conversion.
HRESULT JMPutArrayInUserSafeArray(IUnknown** items, ULONG count, SAFEARRAY** ppArray);
// The same for IDispatch items: a new array is VT_DISPATCH, and the caller's
// array is used only when both bounds of its dimension are 0 or more (one that
// is not is destroyed and replaced).
HRESULT JMPutArrayInUserSafeArrayOfDispatches(IDispatch** items, ULONG count, SAFEARRAY** ppArray);

// A new zero-based array of count values of type VT_I2, VT_I4, VT_R4, VT_R8,
// VT_UNKNOWN or VT_DISPATCH (objects stored as their IUnknown in a
// VT_UNKNOWN array; a null object is E_FAIL). On failure the holder is
// emptied, an array it held destroyed.
HRESULT CreateSafeArrayFromValues(LONG count, const void* values, VARTYPE type, SAFEARRAY** ppArray);

// Destroys the held array (whatever SafeArrayDestroy answers) and nulls the
// holder; a null holder is E_FAIL.
HRESULT DestroySafeArrayAndNull(SAFEARRAY** ppArray);

// delete[] of the held array, then the holder is nulled; returns 0. The
// elements are not released: their owner releases them first.
template <class T>
int DeleteArrayAndNull(T** ppArray) {
  if (ppArray) {
    delete[] *ppArray;
    *ppArray = nullptr;
  }
  return 0;
}

// A new[] buffer holding the text in the ANSI code page, zero-terminated; the
// caller deletes it with delete[]. The holder is nulled first and stays null
// on failure (E_FAIL for a text the code page cannot take, E_OUTOFMEMORY).
HRESULT NewAnsiFromWide(const OLECHAR* text, char** ppAnsi);

// What a client's array has to hold.
enum class ClientElements {
  Objects,   // VT_UNKNOWN, VT_DISPATCH, or VT_VARIANT holding objects
  Longs,     // VT_I4
  Doubles,   // VT_R8
  Bytes,     // VT_UI1
  Texts,     // VT_BSTR
  Variants,  // VT_VARIANT
};

// The one check of a count and a SAFEARRAY that a client hands in, made before
// any host call reads the array: E_INVALIDARG for a negative count, a null
// array, an array of more than one dimension, a count beyond its elements, or
// an element type (or element size) other than `elements` allows. Also called
// the checked unpack.
HRESULT CheckClientArray(LONG count, SAFEARRAY* array, ClientElements elements);
// Its count part alone, for an array whose elements are read whatever their
// type (by the host, or a host's array the library reads): E_INVALIDARG for a
// negative count, a null array, an array of more than one dimension or a
// count beyond its elements.
HRESULT CheckArrayCount(LONG count, SAFEARRAY* array);

// The first count elements of a client's array of objects (VT_UNKNOWN,
// VT_DISPATCH), texts (VT_BSTR) or doubles (VT_R8), unpacked by the part-modelling services
// (13009) into elements the services own, and handed back to them (13018)
// when it goes: the one owner of such an unpacking (a failed unpacking holds
// nothing: what it left is the services' own). A count of 0 unpacks
// nothing; an unpacking that succeeds without elements is `withoutElements`
// (E_POINTER unless the caller says otherwise). Check the array with
// CheckClientArray first.
class UnpackedArray {
 public:
  UnpackedArray(VARTYPE type, LONG count, HRESULT withoutElements = E_POINTER)
      : type_(type), count_(count), withoutElements_(withoutElements) {}
  UnpackedArray(const UnpackedArray&) = delete;
  UnpackedArray& operator=(const UnpackedArray&) = delete;
  ~UnpackedArray();
  HRESULT Unpack(SAFEARRAY* array);
  // The same, but a count of 0 is handed to the services too (which look at
  // the array and may give no elements then).
  HRESULT UnpackEvenEmpty(SAFEARRAY* array);
  void* operator[](LONG index) const { return elements_[index]; }
  // An element of an array of objects.
  IUnknown* Object(LONG index) const { return static_cast<IUnknown*>(elements_[index]); }
  // The elements as the host's list: objects, or the doubles of VT_R8.
  IUnknown** Objects() const { return reinterpret_cast<IUnknown**>(elements_); }
  DOUBLE* Doubles() const { return reinterpret_cast<DOUBLE*>(elements_); }
  // The unpacked elements, null before Unpack (or for a count of 0).
  void** data() const { return elements_; }

 private:
  VARTYPE type_;
  LONG count_;
  HRESULT withoutElements_;
  void** elements_ = nullptr;
};
