// Base types of the COM / OLE Automation layer: integer widths, GUID, HRESULT,
// the VARIANT family, SAFEARRAY and the status codes used across the code base.
//
// The layout follows the documented binary layout of the automation types on a
// 64-bit platform (pointers are 8 bytes, so VARIANT is 24 bytes). OLECHAR is a
// 16-bit code unit (char16_t).
#pragma once

#include <cstddef>
#include <cstdint>

// ---------------------------------------------------------------- integers
typedef char CHAR;
typedef std::uint8_t BYTE;
typedef std::int16_t SHORT;
typedef std::uint16_t USHORT;
typedef std::uint16_t WORD;
typedef std::int32_t LONG;
typedef std::uint32_t ULONG;
typedef std::uint32_t DWORD;
typedef int INT;
typedef unsigned int UINT;
typedef std::int64_t LONGLONG;
typedef std::uint64_t ULONGLONG;
typedef std::intptr_t INT_PTR;
typedef std::uintptr_t UINT_PTR;
typedef std::intptr_t LONG_PTR;
typedef std::uintptr_t ULONG_PTR;
typedef std::uintptr_t DWORD_PTR;
typedef std::size_t SIZE_T;
typedef int BOOL;
typedef float FLOAT;
typedef double DOUBLE;
typedef void* PVOID;
typedef void* LPVOID;
typedef const void* LPCVOID;
typedef char* LPSTR;
typedef const char* LPCSTR;
typedef void* HANDLE;
typedef void* HINSTANCE;
typedef void* HMODULE;
typedef void* HWND;
typedef UINT_PTR WPARAM;
typedef LONG_PTR LPARAM;
typedef LONG_PTR LRESULT;

#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif

// Calling-convention and declaration markers. The x86-64 System V ABI has one
// calling convention, so these expand to nothing; they are kept so that
// declarations read as they do everywhere else in the COM world.
#define STDMETHODCALLTYPE
#define STDAPICALLTYPE
#define WINAPI
#define STDMETHOD(name) virtual HRESULT STDMETHODCALLTYPE name
#define STDMETHOD_(type, name) virtual type STDMETHODCALLTYPE name
#define STDMETHODIMP HRESULT STDMETHODCALLTYPE
#define STDMETHODIMP_(type) type STDMETHODCALLTYPE
#define PURE = 0

#if defined(ZQ_OLE_BUILD)
#define OLEAPI_EXPORT __attribute__((visibility("default")))
#else
#define OLEAPI_EXPORT
#endif
#define STDAPI extern "C" OLEAPI_EXPORT HRESULT STDAPICALLTYPE
#define STDAPI_(type) extern "C" OLEAPI_EXPORT type STDAPICALLTYPE
#define WINOLEAUTAPI STDAPI
#define WINOLEAUTAPI_(type) STDAPI_(type)

// ---------------------------------------------------------------- text
typedef char16_t OLECHAR;
typedef char16_t WCHAR;
typedef OLECHAR* LPOLESTR;
typedef const OLECHAR* LPCOLESTR;
typedef WCHAR* LPWSTR;
typedef const WCHAR* LPCWSTR;
typedef OLECHAR* BSTR;
typedef BSTR* LPBSTR;
#define OLESTR(str) u##str

// ---------------------------------------------------------------- HRESULT
typedef LONG HRESULT;
typedef LONG SCODE;

#define SUCCEEDED(hr) (static_cast<HRESULT>(hr) >= 0)
#define FAILED(hr) (static_cast<HRESULT>(hr) < 0)
#define HRESULT_CODE(hr) ((hr) & 0xFFFF)
#define HRESULT_FACILITY(hr) (((hr) >> 16) & 0x1FFF)
#define MAKE_HRESULT(sev, fac, code) \
  static_cast<HRESULT>((static_cast<ULONG>(sev) << 31) | (static_cast<ULONG>(fac) << 16) | static_cast<ULONG>(code))

constexpr HRESULT HRESULT_of(std::uint32_t v) { return static_cast<HRESULT>(v); }

constexpr HRESULT S_OK = 0;
constexpr HRESULT S_FALSE = 1;
constexpr HRESULT NOERROR = 0;
constexpr HRESULT E_UNEXPECTED = HRESULT_of(0x8000FFFFu);
constexpr HRESULT E_NOTIMPL = HRESULT_of(0x80004001u);
constexpr HRESULT E_NOINTERFACE = HRESULT_of(0x80004002u);
constexpr HRESULT E_POINTER = HRESULT_of(0x80004003u);
constexpr HRESULT E_ABORT = HRESULT_of(0x80004004u);
constexpr HRESULT E_FAIL = HRESULT_of(0x80004005u);
constexpr HRESULT E_ACCESSDENIED = HRESULT_of(0x80070005u);
constexpr HRESULT E_HANDLE = HRESULT_of(0x80070006u);
constexpr HRESULT E_OUTOFMEMORY = HRESULT_of(0x8007000Eu);
constexpr HRESULT E_INVALIDARG = HRESULT_of(0x80070057u);
constexpr HRESULT CLASS_E_NOAGGREGATION = HRESULT_of(0x80040110u);
constexpr HRESULT CLASS_E_CLASSNOTAVAILABLE = HRESULT_of(0x80040111u);
constexpr HRESULT REGDB_E_CLASSNOTREG = HRESULT_of(0x80040154u);
constexpr HRESULT CO_E_NOTINITIALIZED = HRESULT_of(0x800401F0u);
constexpr HRESULT CO_E_CLASSSTRING = HRESULT_of(0x800401F3u);

constexpr HRESULT DISP_E_UNKNOWNINTERFACE = HRESULT_of(0x80020001u);
constexpr HRESULT DISP_E_MEMBERNOTFOUND = HRESULT_of(0x80020003u);
constexpr HRESULT DISP_E_PARAMNOTFOUND = HRESULT_of(0x80020004u);
constexpr HRESULT DISP_E_TYPEMISMATCH = HRESULT_of(0x80020005u);
constexpr HRESULT DISP_E_UNKNOWNNAME = HRESULT_of(0x80020006u);
constexpr HRESULT DISP_E_NONAMEDARGS = HRESULT_of(0x80020007u);
constexpr HRESULT DISP_E_BADVARTYPE = HRESULT_of(0x80020008u);
constexpr HRESULT DISP_E_EXCEPTION = HRESULT_of(0x80020009u);
constexpr HRESULT DISP_E_OVERFLOW = HRESULT_of(0x8002000Au);
constexpr HRESULT DISP_E_BADINDEX = HRESULT_of(0x8002000Bu);
constexpr HRESULT DISP_E_UNKNOWNLCID = HRESULT_of(0x8002000Cu);
constexpr HRESULT DISP_E_ARRAYISLOCKED = HRESULT_of(0x8002000Du);
constexpr HRESULT DISP_E_BADPARAMCOUNT = HRESULT_of(0x8002000Eu);
constexpr HRESULT DISP_E_PARAMNOTOPTIONAL = HRESULT_of(0x8002000Fu);
constexpr HRESULT DISP_E_BADCALLEE = HRESULT_of(0x80020010u);
constexpr HRESULT DISP_E_NOTACOLLECTION = HRESULT_of(0x80020011u);
constexpr HRESULT DISP_E_DIVBYZERO = HRESULT_of(0x80020012u);

constexpr HRESULT TYPE_E_BUFFERTOOSMALL = HRESULT_of(0x80028016u);
constexpr HRESULT TYPE_E_FIELDNOTFOUND = HRESULT_of(0x80028017u);
constexpr HRESULT TYPE_E_INVDATAREAD = HRESULT_of(0x80028018u);
constexpr HRESULT TYPE_E_UNSUPFORMAT = HRESULT_of(0x80028019u);
constexpr HRESULT TYPE_E_REGISTRYACCESS = HRESULT_of(0x8002801Cu);
constexpr HRESULT TYPE_E_LIBNOTREGISTERED = HRESULT_of(0x8002801Du);
constexpr HRESULT TYPE_E_UNDEFINEDTYPE = HRESULT_of(0x80028027u);
constexpr HRESULT TYPE_E_WRONGTYPEKIND = HRESULT_of(0x8002802Au);
constexpr HRESULT TYPE_E_ELEMENTNOTFOUND = HRESULT_of(0x8002802Bu);
constexpr HRESULT TYPE_E_AMBIGUOUSNAME = HRESULT_of(0x8002802Cu);
constexpr HRESULT TYPE_E_NAMECONFLICT = HRESULT_of(0x8002802Du);
constexpr HRESULT TYPE_E_UNKNOWNLCID = HRESULT_of(0x8002802Eu);
constexpr HRESULT TYPE_E_BADMODULEKIND = HRESULT_of(0x800288BDu);
constexpr HRESULT TYPE_E_SIZETOOBIG = HRESULT_of(0x800288C5u);
constexpr HRESULT TYPE_E_DUPLICATEID = HRESULT_of(0x800288C6u);
constexpr HRESULT TYPE_E_INVALIDID = HRESULT_of(0x800288CFu);
constexpr HRESULT TYPE_E_TYPEMISMATCH = HRESULT_of(0x80028CA0u);
constexpr HRESULT TYPE_E_OUTOFBOUNDS = HRESULT_of(0x80028CA1u);
constexpr HRESULT TYPE_E_IOERROR = HRESULT_of(0x80028CA2u);
constexpr HRESULT TYPE_E_CANTLOADLIBRARY = HRESULT_of(0x80029C4Au);
constexpr HRESULT TYPE_E_CIRCULARTYPE = HRESULT_of(0x80029C84u);

constexpr HRESULT STG_E_FILENOTFOUND = HRESULT_of(0x80030002u);
constexpr HRESULT STG_E_PATHNOTFOUND = HRESULT_of(0x80030003u);
constexpr HRESULT STG_E_ACCESSDENIED = HRESULT_of(0x80030005u);
constexpr HRESULT STG_E_INSUFFICIENTMEMORY = HRESULT_of(0x80030008u);
constexpr HRESULT STG_E_READFAULT = HRESULT_of(0x8003001Eu);
constexpr HRESULT STG_E_INVALIDHEADER = HRESULT_of(0x800300FBu);
constexpr HRESULT STG_E_INVALIDNAME = HRESULT_of(0x800300FCu);
constexpr HRESULT STG_E_UNKNOWN = HRESULT_of(0x800300FDu);
constexpr HRESULT MK_E_INVALIDEXTENSION = HRESULT_of(0x800401E6u);
constexpr HRESULT MK_E_CANTOPENFILE = HRESULT_of(0x800401EAu);

// ---------------------------------------------------------------- GUID
struct GUID {
  ULONG Data1;
  USHORT Data2;
  USHORT Data3;
  BYTE Data4[8];
};
static_assert(sizeof(GUID) == 16, "GUID is 16 bytes");
typedef GUID IID;
typedef GUID CLSID;
typedef const GUID& REFGUID;
typedef const IID& REFIID;
typedef const CLSID& REFCLSID;
typedef IID* LPIID;
typedef CLSID* LPCLSID;

// Byte-wise comparison, as IsEqualGUID does.
bool IsEqualGUID(REFGUID a, REFGUID b) noexcept;
inline bool IsEqualIID(REFIID a, REFIID b) noexcept { return IsEqualGUID(a, b); }
inline bool IsEqualCLSID(REFCLSID a, REFCLSID b) noexcept { return IsEqualGUID(a, b); }
inline bool operator==(REFGUID a, REFGUID b) noexcept { return IsEqualGUID(a, b); }
inline bool operator!=(REFGUID a, REFGUID b) noexcept { return !IsEqualGUID(a, b); }

// Compile-time GUID from its registry form "{8-4-4-4-12}" (braces optional).
namespace ole_detail {
constexpr int hexval(char c) {
  return (c >= '0' && c <= '9')   ? c - '0'
         : (c >= 'a' && c <= 'f') ? c - 'a' + 10
         : (c >= 'A' && c <= 'F') ? c - 'A' + 10
                                  : throw "bad hex digit in GUID literal";
}
constexpr std::uint64_t hexrun(const char* s, int n) {
  std::uint64_t v = 0;
  for (int i = 0; i < n; ++i) v = (v << 4) | static_cast<std::uint64_t>(hexval(s[i]));
  return v;
}
}  // namespace ole_detail

template <std::size_t N>
constexpr GUID MakeGuid(const char (&text)[N]) {
  static_assert(N == 37 || N == 39, "GUID literal needs the 8-4-4-4-12 form");
  const char* s = text + (N == 39 ? 1 : 0);
  if (s[8] != '-' || s[13] != '-' || s[18] != '-' || s[23] != '-') throw "bad GUID literal";
  GUID g{};
  g.Data1 = static_cast<ULONG>(ole_detail::hexrun(s, 8));
  g.Data2 = static_cast<USHORT>(ole_detail::hexrun(s + 9, 4));
  g.Data3 = static_cast<USHORT>(ole_detail::hexrun(s + 14, 4));
  g.Data4[0] = static_cast<BYTE>(ole_detail::hexrun(s + 19, 2));
  g.Data4[1] = static_cast<BYTE>(ole_detail::hexrun(s + 21, 2));
  for (int i = 0; i < 6; ++i) g.Data4[2 + i] = static_cast<BYTE>(ole_detail::hexrun(s + 24 + 2 * i, 2));
  return g;
}

// Parsing and formatting of the registry form, as CLSIDFromString and StringFromGUID2.
STDAPI CLSIDFromString(LPCOLESTR text, LPCLSID out);
STDAPI IIDFromString(LPCOLESTR text, LPIID out);
STDAPI_(int) StringFromGUID2(REFGUID guid, LPOLESTR buffer, int cchMax);

inline constexpr GUID GUID_NULL = {0, 0, 0, {0, 0, 0, 0, 0, 0, 0, 0}};
inline constexpr IID IID_NULL = GUID_NULL;
inline constexpr IID IID_IUnknown = MakeGuid("{00000000-0000-0000-C000-000000000046}");
inline constexpr IID IID_IClassFactory = MakeGuid("{00000001-0000-0000-C000-000000000046}");
inline constexpr IID IID_IDispatch = MakeGuid("{00020400-0000-0000-C000-000000000046}");
inline constexpr IID IID_ITypeInfo = MakeGuid("{00020401-0000-0000-C000-000000000046}");
inline constexpr IID IID_ITypeLib = MakeGuid("{00020402-0000-0000-C000-000000000046}");
inline constexpr IID IID_ITypeComp = MakeGuid("{00020403-0000-0000-C000-000000000046}");
inline constexpr IID IID_IEnumVARIANT = MakeGuid("{00020404-0000-0000-C000-000000000046}");

// ---------------------------------------------------------------- automation scalars
typedef SHORT VARIANT_BOOL;
constexpr VARIANT_BOOL VARIANT_TRUE = -1;
constexpr VARIANT_BOOL VARIANT_FALSE = 0;
typedef double DATE;
typedef LONG DISPID;
typedef DISPID MEMBERID;
typedef DWORD LCID;
typedef DWORD HREFTYPE;
typedef unsigned short VARTYPE;

union CY {
  struct {
    ULONG Lo;
    LONG Hi;
  };
  LONGLONG int64;
};
static_assert(sizeof(CY) == 8, "CY is 8 bytes");

struct DECIMAL {
  USHORT wReserved;
  BYTE scale;
  BYTE sign;
  ULONG Hi32;
  ULONGLONG Lo64;
};
static_assert(sizeof(DECIMAL) == 16, "DECIMAL is 16 bytes");

enum VARENUM : VARTYPE {
  VT_EMPTY = 0,
  VT_NULL = 1,
  VT_I2 = 2,
  VT_I4 = 3,
  VT_R4 = 4,
  VT_R8 = 5,
  VT_CY = 6,
  VT_DATE = 7,
  VT_BSTR = 8,
  VT_DISPATCH = 9,
  VT_ERROR = 10,
  VT_BOOL = 11,
  VT_VARIANT = 12,
  VT_UNKNOWN = 13,
  VT_DECIMAL = 14,
  VT_I1 = 16,
  VT_UI1 = 17,
  VT_UI2 = 18,
  VT_UI4 = 19,
  VT_I8 = 20,
  VT_UI8 = 21,
  VT_INT = 22,
  VT_UINT = 23,
  VT_VOID = 24,
  VT_HRESULT = 25,
  VT_PTR = 26,
  VT_SAFEARRAY = 27,
  VT_CARRAY = 28,
  VT_USERDEFINED = 29,
  VT_LPSTR = 30,
  VT_LPWSTR = 31,
  VT_RECORD = 36,
  VT_INT_PTR = 37,
  VT_UINT_PTR = 38,
  VT_FILETIME = 64,
  VT_BLOB = 65,
  VT_STREAM = 66,
  VT_STORAGE = 67,
  VT_STREAMED_OBJECT = 68,
  VT_STORED_OBJECT = 69,
  VT_BLOB_OBJECT = 70,
  VT_CF = 71,
  VT_CLSID = 72,
  VT_VERSIONED_STREAM = 73,
  VT_BSTR_BLOB = 0x0FFF,
  VT_VECTOR = 0x1000,
  VT_ARRAY = 0x2000,
  VT_BYREF = 0x4000,
  VT_RESERVED = 0x8000,
  VT_ILLEGAL = 0xFFFF,
  VT_ILLEGALMASKED = 0x0FFF,
  VT_TYPEMASK = 0x0FFF
};

// ---------------------------------------------------------------- SAFEARRAY
struct SAFEARRAYBOUND {
  ULONG cElements;
  LONG lLbound;
};
typedef SAFEARRAYBOUND* LPSAFEARRAYBOUND;

struct SAFEARRAY {
  USHORT cDims;
  USHORT fFeatures;
  ULONG cbElements;
  ULONG cLocks;
  PVOID pvData;
  SAFEARRAYBOUND rgsabound[1];
};
typedef SAFEARRAY* LPSAFEARRAY;

constexpr USHORT FADF_AUTO = 0x0001;
constexpr USHORT FADF_STATIC = 0x0002;
constexpr USHORT FADF_EMBEDDED = 0x0004;
constexpr USHORT FADF_FIXEDSIZE = 0x0010;
constexpr USHORT FADF_RECORD = 0x0020;
constexpr USHORT FADF_HAVEIID = 0x0040;
constexpr USHORT FADF_HAVEVARTYPE = 0x0080;
constexpr USHORT FADF_BSTR = 0x0100;
constexpr USHORT FADF_UNKNOWN = 0x0200;
constexpr USHORT FADF_DISPATCH = 0x0400;
constexpr USHORT FADF_VARIANT = 0x0800;
constexpr USHORT FADF_RESERVED = 0xF008;

// ---------------------------------------------------------------- VARIANT
struct IUnknown;
struct IDispatch;
struct IRecordInfo;
struct VARIANT;

struct VARIANT {
  union {
    struct {
      VARTYPE vt;
      WORD wReserved1;
      WORD wReserved2;
      WORD wReserved3;
      union {
        LONGLONG llVal;
        LONG lVal;
        BYTE bVal;
        SHORT iVal;
        FLOAT fltVal;
        DOUBLE dblVal;
        VARIANT_BOOL boolVal;
        SCODE scode;
        CY cyVal;
        DATE date;
        BSTR bstrVal;
        IUnknown* punkVal;
        IDispatch* pdispVal;
        SAFEARRAY* parray;
        BYTE* pbVal;
        SHORT* piVal;
        LONG* plVal;
        LONGLONG* pllVal;
        FLOAT* pfltVal;
        DOUBLE* pdblVal;
        VARIANT_BOOL* pboolVal;
        SCODE* pscode;
        CY* pcyVal;
        DATE* pdate;
        BSTR* pbstrVal;
        IUnknown** ppunkVal;
        IDispatch** ppdispVal;
        SAFEARRAY** pparray;
        VARIANT* pvarVal;
        PVOID byref;
        CHAR cVal;
        USHORT uiVal;
        ULONG ulVal;
        ULONGLONG ullVal;
        INT intVal;
        UINT uintVal;
        DECIMAL* pdecVal;
        CHAR* pcVal;
        USHORT* puiVal;
        ULONG* pulVal;
        ULONGLONG* pullVal;
        INT* pintVal;
        UINT* puintVal;
        struct {
          PVOID pvRecord;
          IRecordInfo* pRecInfo;
        };
      };
    };
    DECIMAL decVal;
  };
};
typedef VARIANT VARIANTARG;
typedef VARIANT* LPVARIANT;
typedef VARIANT* LPVARIANTARG;
static_assert(sizeof(VARIANT) == 8 + 2 * sizeof(void*), "VARIANT layout");
static_assert(offsetof(VARIANT, llVal) == 8, "VARIANT value offset");

#define V_VT(X) ((X)->vt)
#define V_ISBYREF(X) (V_VT(X) & VT_BYREF)
#define V_ISARRAY(X) (V_VT(X) & VT_ARRAY)
#define V_BYREF(X) ((X)->byref)
#define V_UI1(X) ((X)->bVal)
#define V_I1(X) ((X)->cVal)
#define V_I2(X) ((X)->iVal)
#define V_UI2(X) ((X)->uiVal)
#define V_I4(X) ((X)->lVal)
#define V_UI4(X) ((X)->ulVal)
#define V_I8(X) ((X)->llVal)
#define V_UI8(X) ((X)->ullVal)
#define V_INT(X) ((X)->intVal)
#define V_UINT(X) ((X)->uintVal)
#define V_R4(X) ((X)->fltVal)
#define V_R8(X) ((X)->dblVal)
#define V_CY(X) ((X)->cyVal)
#define V_DATE(X) ((X)->date)
#define V_BSTR(X) ((X)->bstrVal)
#define V_DISPATCH(X) ((X)->pdispVal)
#define V_UNKNOWN(X) ((X)->punkVal)
#define V_ERROR(X) ((X)->scode)
#define V_BOOL(X) ((X)->boolVal)
#define V_ARRAY(X) ((X)->parray)
#define V_I2REF(X) ((X)->piVal)
#define V_I4REF(X) ((X)->plVal)
#define V_R8REF(X) ((X)->pdblVal)
#define V_BOOLREF(X) ((X)->pboolVal)
#define V_BSTRREF(X) ((X)->pbstrVal)
#define V_DISPATCHREF(X) ((X)->ppdispVal)
#define V_UNKNOWNREF(X) ((X)->ppunkVal)
#define V_ARRAYREF(X) ((X)->pparray)
#define V_VARIANTREF(X) ((X)->pvarVal)

// ---------------------------------------------------------------- code pages
constexpr UINT CP_ACP = 0;
constexpr UINT CP_UTF8 = 65001;
