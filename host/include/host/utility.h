// The host's general utility module as the library imports it: error
// reporting, floating-point precision, host texts and automation-object
// creation; plus what tests and the sample host use to observe and steer it.
#pragma once

#include <string>
#include <vector>

#include "base/hostapi.h"
#include "base/text.h"
#include "host/service.h"
#include "ole/oleauto.h"

// Reports a failure: (null, null, HRESULT, null, source path, line, qualified
// member name). Every report is recorded; the result is the HRESULT passed in.
HOST_API HRESULT HRerrEx(const void* reserved1, const void* reserved2, HRESULT hr, const void* reserved3,
                         const char* sourcePath, int line, const char* memberName);

// Sets the floating-point unit to 53-bit (double) precision.
HOST_API void Jsetdefaultprecision53();

// Creates the automation object of a dispatch interface through the automation
// server registered for the class identifier, aggregated in pOuter; the new
// object's inner IUnknown goes to *ppInner.
HOST_API HRESULT CreateAutomationObject(REFCLSID clsid, REFIID dispatchIID, IUnknown* pOuter, IUnknown** ppInner);

namespace host {

// One recorded HRerrEx call.
struct ErrorReport {
  HRESULT hr;
  std::string sourcePath;
  int line;
  std::string memberName;
};

HOST_API const std::vector<ErrorReport>& ErrorJournal();
HOST_API void ClearErrorJournal();
// Where reports are echoed as they arrive (the sample host prints them); null: nowhere.
typedef void (*ErrorSink)(const ErrorReport& report);
HOST_API void SetErrorSink(ErrorSink sink);

// How many times Jsetdefaultprecision53 ran, and the module state it saw on its
// last call (the method frame switches the state before calling it).
HOST_API long PrecisionCallCount();
HOST_API const void* PrecisionLastModuleState();

// Registers the class-object provider of an in-process server for
// CreateAutomationObject (the host does this after loading the library). The
// first creation asks the provider for a class object, which the host keeps
// for the later ones until the registration is replaced or removed (a null
// provider removes it, releasing the class object).
typedef HRESULT(STDAPICALLTYPE* ClassObjectProvider)(REFCLSID, REFIID, LPVOID*);
HOST_API void RegisterAutomationServer(REFCLSID clsid, ClassObjectProvider provider);

}  // namespace host

// Named services of the general utility module that go through the ordinal
// table (host/service.h), so tests observe and steer them.

// Creates an object of a host class (class, outer object, context, interface,
// output, flag).
HOST_API HRESULT JCoCreateInstance(REFCLSID clsid, IUnknown* pOuter, DWORD context, REFIID riid, void** ppv, LONG flag);
// Makes an object persistent in the document of its owner (owner, object,
// two reserved pointers, persistence identifier).
HOST_API HRESULT HMakePersistent(IUnknown* owner, IUnknown* object, void* reserved1, void* reserved2, REFGUID persistId);
// The document's default unit of a unit type (unit type, address of the unit
// code).
HOST_API HRESULT GetDefaultUnits(LONG unitType, LONG* unit);
// A value of a unit type converted from one unit code into another (unit
// type, value, from, to, address of the result).
HOST_API HRESULT ConvertUnitToUnit(LONG unitType, double value, LONG fromUnit, LONG toUnit, double* result);
// A value of a unit type converted from the document's default unit of that
// type into database units (unit type, value, address of the result).
HOST_API HRESULT ConvertUnitToDbu(LONG unitType, double value, double* result);
// The identifier of a unit by its name (unit type, flags, the name); 0 for a
// name the host does not know.
HOST_API ULONG GetUnitId(LONG unitType, LONG flags, const GUserText* name);
// The file name of the host's command-utility module (its assembly exports).
inline constexpr OLECHAR kCommandUtilityModule[] = u"libjcmdutil.so";
// Loads a host module by its file name (name, 0); null when it cannot.
HOST_API HMODULE JLoadLibrary(const OLECHAR* fileName, LONG flag);
// Releases a module JLoadLibrary loaded.
HOST_API void JFreeLibrary(HMODULE module);
// The address of a module's export by name, or null (the loader's lookup).
HOST_API void* GetProcAddress(HMODULE module, const char* exportName);

namespace host {
enum GeneralUtilityExport : int {
  kJCoCreateInstance = NamedExport(1),
  kHMakePersistent,
  kJLoadLibrary,
  kJFreeLibrary,
  kGetProcAddress,
  kGetDefaultUnits,
  kConvertUnitToUnit,
  kConvertUnitToDbu,
  kGetUnitId,
};
ZQ_HOST_ORDINAL(GeneralUtility, kJCoCreateInstance, HRESULT, (REFCLSID, IUnknown*, DWORD, REFIID, void**, LONG),
                REGDB_E_CLASSNOTREG);
ZQ_HOST_ORDINAL(GeneralUtility, kHMakePersistent, HRESULT, (IUnknown*, IUnknown*, void*, void*, REFGUID), E_NOTIMPL);
ZQ_HOST_ORDINAL(GeneralUtility, kJLoadLibrary, HMODULE, (const OLECHAR*, LONG), nullptr);
ZQ_HOST_ORDINAL(GeneralUtility, kJFreeLibrary, void, (HMODULE), );
ZQ_HOST_ORDINAL(GeneralUtility, kGetProcAddress, void*, (HMODULE, const char*), nullptr);
ZQ_HOST_ORDINAL(GeneralUtility, kGetDefaultUnits, HRESULT, (LONG, LONG*), E_NOTIMPL);
ZQ_HOST_ORDINAL(GeneralUtility, kConvertUnitToUnit, HRESULT, (LONG, double, LONG, LONG, double*), E_NOTIMPL);
ZQ_HOST_ORDINAL(GeneralUtility, kConvertUnitToDbu, HRESULT, (LONG, double, double*), E_NOTIMPL);
ZQ_HOST_ORDINAL(GeneralUtility, kGetUnitId, ULONG, (LONG, LONG, const GUserText*), 0);
}  // namespace host
