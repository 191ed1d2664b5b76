// The host services the documents import by name: the document engine's
// permission and property checks, file management, the style import and the
// module loader. Each goes through the ordinal
// table; unsteered they answer as their declarations say.
#include "host/docengine.h"
#include "host/filemanagement.h"
#include "host/styleimport.h"
#include "host/utility.h"

namespace {
template <host::Module M, int N, class... A>
auto Named(A&&... args) {
  return host::CallOrdinal<M, N>(std::forward<A>(args)...);
}
constexpr auto kEngine = host::Module::DocumentEngine;
}  // namespace

HRESULT JIsSaveAllowed(IUnknown* document, bool* allowed) {
  return Named<kEngine, host::kJIsSaveAllowed>(document, allowed);
}
HRESULT JIsSaveAsAllowed(IUnknown* document, bool* allowed) {
  return Named<kEngine, host::kJIsSaveAsAllowed>(document, allowed);
}
HRESULT JDocumentHasImmediateFamilyContainer(IUnknown* document, LONG* hasContainer) {
  return Named<kEngine, host::kJDocumentHasImmediateFamilyContainer>(document, hasContainer);
}
HRESULT JGetHardwareFileProperty(IUnknown* document, LONG* hardware, LONG reserved) {
  return Named<kEngine, host::kJGetHardwareFileProperty>(document, hardware, reserved);
}
HRESULT JSetHardwareFileProperty(IUnknown* document, LONG hardware, LONG flag) {
  return Named<kEngine, host::kJSetHardwareFileProperty>(document, hardware, flag);
}

HRESULT JFile_ProcessFileForCreate(const GUserText& name, GUserText* processedName) {
  return Named<host::Module::FileManagement, host::kJFile_ProcessFileForCreate>(name, processedName);
}
HRESULT JFile_ProcessFileForSave(const GUserText& name, LONG reserved1, LONG reserved2) {
  return Named<host::Module::FileManagement, host::kJFile_ProcessFileForSave>(name, reserved1, reserved2);
}
HRESULT JFile_ProcessFileForOpen(const GUserText& name, LONG value1, GUserText* processedName, LONG value2,
                                 LONG value3, LONG value4, LONG value5, LONG value6, LONG value7) {
  return Named<host::Module::FileManagement, host::kJFile_ProcessFileForOpen>(name, value1, processedName, value2,
                                                                              value3, value4, value5, value6, value7);
}

HRESULT JImportStyles(const OLECHAR* fileName, IUnknown* styleManager, LONG flag) {
  return Named<host::Module::StyleImport, host::kJImportStyles>(fileName, styleManager, flag);
}

HMODULE JLoadLibrary(const OLECHAR* fileName, LONG flag) {
  return Named<host::Module::GeneralUtility, host::kJLoadLibrary>(fileName, flag);
}
void JFreeLibrary(HMODULE module) { Named<host::Module::GeneralUtility, host::kJFreeLibrary>(module); }
void* GetProcAddress(HMODULE module, const char* exportName) {
  return Named<host::Module::GeneralUtility, host::kGetProcAddress>(module, exportName);
}
