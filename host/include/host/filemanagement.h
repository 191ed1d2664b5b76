// The host's file-management services, imported by name: the processing of a
// file name before a document is saved under it (for a new file) and the
// registration of the file after it was written. Their entries in the
// ordinal table let tests steer them.
#pragma once

#include "host/service.h"
#include "base/text.h"

// Prepares a file name for a new file: the name to use goes to the output.
// Unsteered, the stand-in refuses what no host could create there: an empty
// name or one holding a NUL (E_INVALIDARG), a name that is an existing
// directory (E_ACCESSDENIED), a name whose folder does not exist
// (host::kPathNotFound); any other name is the name to use, unchanged.
HOST_API HRESULT JFile_ProcessFileForCreate(const GUserText& name, GUserText* processedName);
// Registers a file the document was saved to (name, 0, 0).
HOST_API HRESULT JFile_ProcessFileForSave(const GUserText& name, LONG reserved1, LONG reserved2);
// Prepares a file name for opening (name, 0, output, 0, 0, 1, 0, 1, 0): the
// name to open goes to the output.
HOST_API HRESULT JFile_ProcessFileForOpen(const GUserText& name, LONG value1, GUserText* processedName, LONG value2,
                                          LONG value3, LONG value4, LONG value5, LONG value6, LONG value7);

namespace host {
// A path whose folder does not exist (the system's "path not found").
constexpr HRESULT kPathNotFound = HRESULT_of(0x80070003u);

enum FileManagementExport : int {
  kJFile_ProcessFileForCreate = NamedExport(1),
  kJFile_ProcessFileForSave,
  kJFile_ProcessFileForOpen,
};
ZQ_HOST_ORDINAL(FileManagement, kJFile_ProcessFileForCreate, HRESULT, (const GUserText&, GUserText*), E_NOTIMPL);
ZQ_HOST_ORDINAL(FileManagement, kJFile_ProcessFileForSave, HRESULT, (const GUserText&, LONG, LONG), E_NOTIMPL);
ZQ_HOST_ORDINAL(FileManagement, kJFile_ProcessFileForOpen, HRESULT,
                (const GUserText&, LONG, GUserText*, LONG, LONG, LONG, LONG, LONG, LONG), E_NOTIMPL);
}  // namespace host
