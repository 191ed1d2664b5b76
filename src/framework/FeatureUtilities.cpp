/*
 * Reads names, display texts, edges, faces and occurrences from host features and hands them out
 * as BSTR, IDispatch or SAFEARRAY results. The getters for one occurrence share a path:
 * OccurrenceDispatch checks the arguments, OnOccurrenceFeature finds the matching item and queries
 * it for the wanted interface, a small lambda calls one member, and DispatchInto converts what
 * came back. OccurrenceItemList owns the host's array during each search, so an early return still
 * releases its items. No state is kept here between calls.
 */
#include "FeatureUtilities.h"

#include "ObjectConversion.h"
#include "host/aututil.h"
#include "base/cstring.h"
#include "host/docengine.h"
#include "host/partmodelling.h"
#include "base/text.h"
#include "host/vorbar.h"
#include "internal/documents.h"
#include "internal/features.h"
#include "AutomationUtilities.h"

// On success the getter's own hr is returned rather than S_OK, so a success code other than S_OK
// reaches the caller.
HRESULT GetFeatureName(IFeatureInternal* feature, BSTR* pName, LONG selector) {
  if (!feature || !pName) return E_FAIL;
  BStr text;
  const HRESULT hr =
      DropIfFailed(selector ? feature->GetAlternateName(text.put()) : feature->GetName(text.put()), text);
  if (FAILED(hr)) return hr;
  RETURN_IF_FAILED(HostNameToClient(text.Get(), pName));
  return hr;
}

HRESULT HostNameToClient(BSTR text, BSTR* pName) {
  if (!pName) return E_INVALIDARG;
  // The host's text ends in a character that is not part of the name.
  BSTR name = nullptr;
  // SysStringLen gives 0 for a null BSTR, so null and empty texts both skip the subtraction, which
  // would wrap the unsigned length. A text of 5 characters gives a name of 4.
  const UINT length = SysStringLen(text);
  if (length > 0) {
    name = SysAllocStringLen(text, length - 1);
    if (!name) return E_OUTOFMEMORY;
  }
  *pName = name;
  return S_OK;
}

HRESULT UpdateVorbarFeatureName(IUnknown* object, BSTR name) {
  if (!object) return E_INVALIDARG;
  ComPtr<IUnknown> persistManager;
  (void)DropIfFailed(host::GetPersistManagerOfObject(object, persistManager.put()), persistManager);
  ComPtr<IUnknown> document;
  if (persistManager) {
    RETURN_IF_FAILED_AT((Worker{&kPautoutl, "UpdateVorbarFeatureName"}.At(4161)),
                        persistManager->QueryInterface(IID_IUnknown, document.put_void()));
  }
  JVorbar* pane = JGetVorbar(0);
  if (!pane || !document) return S_OK;
  JVorbarPropertySheet* sheet = pane->GetSheet(document.Get(), 0);
  if (!sheet) return S_OK;
  GUserText text;
  text.AssignBSTR(name);
  const std::string ansi = text.GetAnsi();
  // The rename message carries the address of this local string. That works because SendMessage
  // returns only after the page has handled the message; a posted message would find the string
  // gone.
  CString newName(ansi.data(), static_cast<int>(ansi.size()));
  // Every page that shows an object takes the new name, from the last page on.
  for (int i = sheet->GetPageCount() - 1; i >= 0; --i) {
    CPropertyPage* page = sheet->GetPage(i);
    if (!page) continue;
    const HWND window = page->GetSafeHwnd();
    // The page is queried first, so the object and string pointers go only to windows that give
    // the expected answer.
    if (SendMessage(window, kVorbarPageQuery, 0, 0) == kVorbarPageAnswer)
      SendMessage(window, kVorbarRenameObject, reinterpret_cast<WPARAM>(object), reinterpret_cast<LPARAM>(&newName));
  }
  return S_OK;
}

namespace {

// The object as IDispatch straight into the output; a failed query is
// reported at `line` (0: not reported) under the function's name.
HRESULT DispatchInto(IUnknown* object, IDispatch** out, int line, const char* function) {
  if (!object) return E_POINTER;
  // The query writes straight into the caller's output, so by COM's rules a failed query leaves
  // null there, not the earlier value.
  const HRESULT hr = object->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(out));
  if (FAILED(hr)) return line ? ReportFailure(hr, Worker{&kPautoutl, function}.At(line)) : hr;
  // A query that succeeds without giving an interface becomes E_POINTER, so success means a usable
  // pointer.
  return *out ? hr : E_POINTER;
}

// The feature's occurrence items; an empty list is E_FAIL.
HRESULT ReadOccurrences(OccurrenceItemList* list, IUnknown* feature) {
  RETURN_IF_FAILED(list->Read(feature));
  return list->Count() > 0 ? S_OK : E_FAIL;
}

// What an occurrence item stands for.
HRESULT ResolveItem(IUnknown* item, ComPtr<IUnknown>* object) {
  RETURN_IF_FAILED(DropIfFailed(host::GetObjectContext(item, object->put(), 1), *object));
  // Success without an object is turned into a failure, so callers can use the result without
  // testing it for null.
  return *object ? S_OK : E_POINTER;
}

// Runs work on interface I of the occurrence item of the feature that
// stands for the object.
template <class I, class Work>
HRESULT OnOccurrenceFeature(IUnknown* feature, IUnknown* object, Work&& work) {
  ComPtr<IUnknown> item;
  RETURN_IF_FAILED(FindFeatureOccurrenceItem(feature, object, item.put()));
  ComPtr<I> itf;
  // The item itself is queried, not the object it resolves to. Both holders release on return, so
  // work must take its own reference to whatever it keeps.
  RETURN_IF_FAILED(QueryNonNull(item.Get(), &itf));
  return work(itf.Get());
}

// An occurrence member whose call yields an object handed out as IDispatch.
template <class I, class Call>
HRESULT OccurrenceDispatch(IUnknown* feature, IUnknown* object, IDispatch** out, Call&& call) {
  if (!feature || !object || !out) return E_INVALIDARG;
  return OnOccurrenceFeature<I>(feature, object, [&](I* itf) -> HRESULT {
    ComPtr<IUnknown> result;
    RETURN_IF_FAILED(DropIfFailed(call(itf, result.put()), result));
    return DispatchInto(result.Get(), out, 0, nullptr);
  });
}

}  // namespace

// Places emptied by Take are null and skipped. CoTaskMemFree accepts null, so a list that was not
// filled needs no special case.
OccurrenceItemList::~OccurrenceItemList() {
  for (LONG i = 0; i < count_; ++i)
    if (items_[i]) items_[i]->Release();
  CoTaskMemFree(items_);
}

HRESULT OccurrenceItemList::Read(IUnknown* feature) {
  if (items_ || count_) return E_UNEXPECTED;  // read once
  // If the host gives an array with a negative count, the list counts as empty, but the array
  // pointer stays so that the destructor frees it.
  const HRESULT hr = DropIfFailed(host::GetOccurrenceItems(feature, &count_, &items_), items_);
  // A failed listing's array is dropped above: with no array there is nothing to release.
  if (!items_ || count_ < 0) count_ = 0;
  return hr;
}

// The index is not checked and must lie between 0 and Count() - 1. The caller takes over the
// reference, and reading the same place again gives null.
IUnknown* OccurrenceItemList::Take(LONG index) {
  IUnknown* item = items_[index];
  items_[index] = nullptr;
  return item;
}

HRESULT GetEdgesOfConstructionFeature(IUnknown* feature, LONG edgeType, IDispatch** ppEdges) {
  if (edgeType == 2 || !feature || !ppEdges) return E_INVALIDARG;
  ComPtr<IFeatureInternal> internal;
  RETURN_IF_FAILED(QueryNonNull(feature, &internal));
  ComPtr<IUnknown> edges;
  RETURN_IF_FAILED(DropIfFailed(internal->GetEdges(edgeType, edges.put()), edges));
  return DispatchInto(edges.Get(), ppEdges, 963, "GetEdgesOfConstructionFeature");
}

HRESULT GetFeatureOccurrences(IUnknown* feature, SAFEARRAY** ppArray) {
  if (!feature || !ppArray) return E_INVALIDARG;
  OccurrenceItemList list;
  RETURN_IF_FAILED(ReadOccurrences(&list, feature));
  // There is one place per item, in list order. An item that cannot be resolved or has no
  // IDispatch fails the whole call, so the client does not get a partly filled array.
  OwnedInterfaces<IDispatch> dispatches(static_cast<std::size_t>(list.Count()));
  for (LONG i = 0; i < list.Count(); ++i) {
    ComPtr<IUnknown> resolved;
    RETURN_IF_FAILED(ResolveItem(list[i], &resolved));
    ComPtr<IDispatch> dispatch;
    RETURN_IF_FAILED(QueryNonNull(resolved.Get(), &dispatch));
    dispatches[static_cast<std::size_t>(i)] = dispatch.Detach();
  }
  SAFEARRAY* made = nullptr;  // read only once the maker succeeded
  RETURN_IF_FAILED(PutValuesInSafeArray(list.Count(), dispatches.data(), &made));
  *ppArray = made;
  return S_OK;
}

// Walks the list until one item resolves to the object. With three items and a match at index 1,
// Take(1) hands that reference to the caller and nulls its place, and the list's destructor
// releases items 0 and 2.
HRESULT FindFeatureOccurrenceItem(IUnknown* feature, IUnknown* object, IUnknown** ppItem) {
  if (!feature || !object || !ppItem) return E_INVALIDARG;
  ComPtr<IUnknown> identity;
  // Two interface pointers to the same COM object may differ, but querying for IUnknown gives the
  // same pointer each time. Both sides are therefore queried before they are compared.
  RETURN_IF_FAILED(QueryNonNull(object, &identity));
  OccurrenceItemList list;
  RETURN_IF_FAILED(ReadOccurrences(&list, feature));
  for (LONG i = 0; i < list.Count(); ++i) {
    if (!list[i]) continue;
    ComPtr<IUnknown> resolved;
    // A failed resolution ends the search with that failure, whereas an object whose identity
    // cannot be obtained is merely passed over.
    RETURN_IF_FAILED(ResolveItem(list[i], &resolved));
    ComPtr<IUnknown> resolvedIdentity;
    if (FAILED(QueryNonNull(resolved.Get(), &resolvedIdentity)) || resolvedIdentity.Get() != identity.Get())
      continue;
    *ppItem = list.Take(i);  // the item itself, not what it stands for
    return S_OK;
  }
  return E_FAIL;
}

// Edge type 2 is not refused here, unlike in GetEdgesOfConstructionFeature; it goes on to the
// item's feature. Capturing edgeType by reference works because the lambda runs before this
// function returns.
HRESULT GetOccurrenceFeatureEdges(IUnknown* feature, IUnknown* object, LONG edgeType, IDispatch** ppEdges) {
  return OccurrenceDispatch<IFeatureInternal>(
      feature, object, ppEdges, [&](IFeatureInternal* f, IUnknown** out) { return f->GetEdges(edgeType, out); });
}

HRESULT GetOccurrenceFeatureFaces(IUnknown* feature, IUnknown* object, LONG faceType, IDispatch** ppFaces) {
  return OccurrenceDispatch<IFeatureInternal>(
      feature, object, ppFaces, [&](IFeatureInternal* f, IUnknown** out) { return f->GetFaces(faceType, out); });
}

HRESULT GetOccurrenceFeatureFacesByRay(IUnknown* feature, IUnknown* object, double v1, double v2, double v3,
                                       double v4, double v5, double v6, IDispatch** ppFaces) {
  return OccurrenceDispatch<IFeatureInternal>(feature, object, ppFaces, [&](IFeatureInternal* f, IUnknown** out) {
    return f->GetFacesByRay(v1, v2, v3, v4, v5, v6, out);
  });
}

// There is no object to hand out, so this skips OccurrenceDispatch, checks its two pointers itself
// and returns the result of ApplySixValues unchanged.
HRESULT PassSixArgsToOccurrenceFeature(IUnknown* feature, IUnknown* object, LONG_PTR v1, LONG_PTR v2, LONG_PTR v3,
                                       LONG_PTR v4, LONG_PTR v5, LONG_PTR v6) {
  if (!feature || !object) return E_INVALIDARG;
  return OnOccurrenceFeature<IFeatureInternal>(
      feature, object, [&](IFeatureInternal* f) { return f->ApplySixValues(v1, v2, v3, v4, v5, v6); });
}

// The cap and side-face getters need IExtentFeatureInternal; an item without it fails at the
// query, before any member is called.
HRESULT GetOccurrenceFeatureTopCaps(IUnknown* feature, IUnknown* object, IDispatch** ppFaces) {
  return OccurrenceDispatch<IExtentFeatureInternal>(
      feature, object, ppFaces, [](IExtentFeatureInternal* f, IUnknown** out) { return f->GetTopCaps(out); });
}

HRESULT GetOccurrenceFeatureBottomCaps(IUnknown* feature, IUnknown* object, IDispatch** ppFaces) {
  return OccurrenceDispatch<IExtentFeatureInternal>(
      feature, object, ppFaces, [](IExtentFeatureInternal* f, IUnknown** out) { return f->GetBottomCaps(out); });
}

HRESULT GetOccurrenceFeatureSideFaces(IUnknown* feature, IUnknown* object, IDispatch** ppFaces) {
  return OccurrenceDispatch<IExtentFeatureInternal>(
      feature, object, ppFaces, [](IExtentFeatureInternal* f, IUnknown** out) { return f->GetSideFaces(out); });
}

ComPtr<IUnknown> TextSourceObject(IUnknown* object) {
  if (!object) return nullptr;
  ComPtr<IModelInternal> model;
  if (FAILED(object->QueryInterface(IID_IModelInternal, model.put_void())) || !model) return object;
  ComPtr<IUnknown> named;
  if (FAILED(DropIfFailed(model->GetNamedOwner(named.put()), named)) || !named) return object;
  return named;
}

HRESULT GetDisplayText(IUnknown* object, DisplayText which, BSTR* pText) {
  const ComPtr<IUnknown> source = TextSourceObject(object);
  GUserText text;
  RETURN_IF_FAILED(which == DisplayText::First ? host::GetObjectNameText(source.Get(), &text, 1)
                                               : host::GetObjectLabelText(source.Get(), &text));
  // The length is passed explicitly, so embedded null characters survive. Unlike HostNameToClient,
  // this drops no last character, and an empty text gives an empty BSTR rather than a null one.
  BSTR copy = SysAllocStringLen(text.GetText(), text.GetNumChars());
  if (!copy) return E_OUTOFMEMORY;
  *pText = copy;
  return S_OK;
}
