// The host's style import, imported by name.
#pragma once

#include "host/service.h"

// Imports the styles of a file into a document's style manager (file name,
// the style manager, flag).
HOST_API HRESULT JImportStyles(const OLECHAR* fileName, IUnknown* styleManager, LONG flag);

namespace host {
enum StyleImportExport : int { kJImportStyles = NamedExport(1) };
ZQ_HOST_ORDINAL(StyleImport, kJImportStyles, HRESULT, (const OLECHAR*, IUnknown*, LONG), E_NOTIMPL);
}  // namespace host
