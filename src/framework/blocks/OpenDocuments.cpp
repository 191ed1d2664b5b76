/*
 * Finds an open document by asking the application object for its document collection and
 * searching that in one of two ways. FindOpenDocument clears the output, obtains the collection
 * through GetOpenDocuments and hands both to the search that the match mode selects. Finding
 * nothing is a success with a null document, so callers have to test the pointer as well as the
 * result.
 */
#include "framework/blocks/OpenDocuments.h"

#include <string>
#include <utility>

#include "base/text.h"
#include "framework/AutomationUtilities.h"
#include "host/docengine.h"
#include "ole/oleauto.h"

namespace {

// A report of a step that succeeded without its object.
HRESULT Missing(const void* object, HRESULT hr, const ReportSite& site) {
  // Callers pass an hr already known to be a success, so the only failure that comes back is
  // E_POINTER, reported here. That is why they return it with the plain macro: the reporting one
  // would report it twice.
  return object ? hr : ReportFailure(E_POINTER, site);
}

// A host text lower-cased over its whole length.
GUserText LowerCased(const OLECHAR* text, UINT length) {
  GUserText lowered(text, length);
  lowered.ToLower(-1);
  return lowered;
}

// Equality is derived from the ordering alone: two texts are the same when neither sorts before
// the other. Case is ignored only because the caller lower-cases both sides first.
bool SameText(const GUserText& a, const GUserText& b) { return !(a < b) && !(b < a); }

HRESULT FindByFullName(IDocumentsInternal* documents, const OLECHAR* name, ComPtr<IUnknown>* document,
                       const ReportSite& site) {
  Variant path;
  path.vt = VT_BSTR;
  path.bstrVal = SysAllocString(name);
  // FindOpenDocument has ruled out a null name, so a null string here means the allocation failed.
  if (!path.bstrVal) return ReportFailure(E_OUTOFMEMORY, site);
  const HRESULT hr = DropIfFailed(documents->GetItem(path, document->put()), *document);
  if (hr == DISP_E_BADINDEX || (SUCCEEDED(hr) && !*document)) return S_OK;  // not open
  return ReportIfFailed(hr, site);
}

HRESULT FindByNameIgnoringCase(IDocumentsInternal* documents, const OLECHAR* name, ComPtr<IUnknown>* document,
                               const ReportSite& site) {
  LONG count = 0;
  RETURN_IF_FAILED_AT(site, documents->GetCount(&count));
  const GUserText wanted = LowerCased(name, static_cast<UINT>(std::char_traits<OLECHAR>::length(name)));
  // Indexes are 1-based and the count is included: a count of 3 asks for 1, 2 and 3, and a count
  // of 0 asks for none. The first match ends the search.
  for (LONG index = 1; index <= count; ++index) {
    ComPtr<IUnknown> candidate;
    // No document at that index: a failed lookup found none, whatever it left.
    if (FAILED(DropIfFailed(documents->GetItem(HostLong(index), candidate.put()), candidate)) || !candidate) continue;
    ComPtr<IDocumentInternal> open;
    RETURN_IF_FAILED_AT(site, candidate->QueryInterface(IID_IDocumentInternal, open.put_void()));
    if (!open) continue;
    BStr openName;
    RETURN_IF_FAILED_AT(site, DropIfFailed(open->GetName(openName.put(), 0), openName));
    if (SameText(LowerCased(openName.Get(), openName.Length()), wanted)) {
      *document = std::move(candidate);
      return S_OK;
    }
  }
  // No name matched; the output is still null from the reset in FindOpenDocument.
  return S_OK;
}

}  // namespace

HRESULT GetOpenDocuments(ComPtr<IDocumentsInternal>* documents, const ReportSite& site) {
  if (!documents) return E_INVALIDARG;
  documents->Reset();
  ComPtr<IApplicationInternal> application;
  HRESULT hr = DropIfFailed(
      host::GetApplicationObject(IID_IApplicationInternal, reinterpret_cast<IUnknown**>(application.put())),
      application);
  RETURN_IF_FAILED_AT(site, hr);
  RETURN_IF_FAILED(Missing(application.Get(), hr, site));
  ComPtr<IUnknown> open;
  hr = DropIfFailed(application->GetDocuments(open.put()), open);
  RETURN_IF_FAILED_AT(site, hr);
  RETURN_IF_FAILED(Missing(open.Get(), hr, site));
  hr = open->QueryInterface(IID_IDocumentsInternal, documents->put_void());
  RETURN_IF_FAILED_AT(site, hr);
  return Missing(documents->Get(), hr, site);
}

HRESULT FindOpenDocument(const OLECHAR* name, OpenDocumentMatch match, ComPtr<IUnknown>* document,
                         const ReportSite& site) {
  if (!name || !document) return E_INVALIDARG;
  document->Reset();
  ComPtr<IDocumentsInternal> documents;
  RETURN_IF_FAILED(GetOpenDocuments(&documents, site));
  return match == OpenDocumentMatch::ByFullName ? FindByFullName(documents.Get(), name, document, site)
                                                : FindByNameIgnoringCase(documents.Get(), name, document, site);
}
