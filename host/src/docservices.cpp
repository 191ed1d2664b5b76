// The host services the documents import by name: the document engine's
// permission and property checks, file management, the style import and the
// module loader. Each goes through the ordinal
// table; unsteered they answer as their declarations say.
#include <sys/stat.h>

#include <string>

#include "host/docengine.h"
#include "host/filemanagement.h"
#include "host/styleimport.h"
#include "host/utility.h"
#include "standin.h"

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

HRESULT JIsFileMaterialLinked(IUnknown* object, int* linked) {
  return Named<kEngine, host::kJIsFileMaterialLinked>(object, linked);
}
HRESULT JSetLinkMaterailOnFile(IUnknown* object, int link) {
  return Named<kEngine, host::kJSetLinkMaterailOnFile>(object, link);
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

namespace {
// The stand-in's processing of a name for a new file: the name is kept as it
// is when a file could be created under it.
HRESULT ProcessFileForCreate(const GUserText& name, GUserText* processedName) {
  if (!processedName) return E_POINTER;
  const std::u16string_view text(name.GetText(), name.GetNumChars());
  if (text.empty() || text.find(u'\0') != std::u16string_view::npos) return E_INVALIDARG;
  const std::string path = name.GetAnsi();
  struct stat found {};
  if (stat(path.c_str(), &found) == 0 && S_ISDIR(found.st_mode)) return E_ACCESSDENIED;
  const std::size_t slash = path.find_last_of('/');
  if (slash != std::string::npos) {
    const std::string folder = slash == 0 ? std::string("/") : path.substr(0, slash);
    if (stat(folder.c_str(), &found) != 0 || !S_ISDIR(found.st_mode)) return host::kPathNotFound;
  }
  *processedName = name;
  return S_OK;
}
ZQ_STANDIN(FileManagement, host::kJFile_ProcessFileForCreate, ProcessFileForCreate);
}  // namespace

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
