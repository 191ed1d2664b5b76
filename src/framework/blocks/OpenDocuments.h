// The application's open documents: finding one by its full name. The
// application object comes from the document engine (47), its open documents
// from the application's slot 27, asked for IDocumentsInternal.
#pragma once

#include "framework/Frame.h"
#include "internal/documents.h"

// The open documents. A failure of any step is reported at the site and
// returned; a step that succeeds without its object is E_POINTER, reported.
HRESULT GetOpenDocuments(ComPtr<IDocumentsInternal>* documents, const ReportSite& site);

// How FindOpenDocument compares the name.
enum class OpenDocumentMatch {
  // The open documents' own lookup: slot 8 with the name as a VT_BSTR; its
  // DISP_E_BADINDEX, or no document, means none is open under the name.
  ByFullName,
  // Each open document in turn (slot 5 the count, slot 8 with the 1-based
  // index as a VT_I4; an index that gives no document is skipped), its name
  // read through IDocumentInternal slot 6 with the flag 0 and compared with
  // the name, both lower-cased as host texts over their whole length.
  ByNameIgnoringCase,
};

// The open document of that full name: S_OK with the document (one
// reference), or S_OK with a null document when none is open under it. A null
// name or output is E_INVALIDARG, unreported; every other failure is reported
// at the site and returned (a step without its object: E_POINTER).
HRESULT FindOpenDocument(const OLECHAR* name, OpenDocumentMatch match, ComPtr<IUnknown>* document,
                         const ReportSite& site);
