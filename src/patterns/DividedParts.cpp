// The divided parts of a document (CDDividedParts), over the document's
// divided-parts manager. A new divided part is created under a file name the
// client gives: the name must be a text (not null, not empty, no NUL), the
// file-management services turn it into the name of the file to create, and
// the manager receives that name as a BSTR of its own.
#include <string_view>

#include "framework/CollectionMembers.h"
#include "framework/blocks/CommonMembers.h"
#include "host/filemanagement.h"
#include "base/text.h"
#include "idl/patterns.h"
#include "idl/patterns_face.h"
#include "internal/patterns.h"

class CDDividedParts : public AutomationObject<CDDividedParts, IDividedPartsAuto, OwnerMembers> {
  using M = IDividedPartsInternal;

 public:
  // The application of the document engine; the parent is the document that
  // owns the collection.
  static constexpr OwnerOptions kOwner{
      .applicationLine = kUnstatedLine, .parentLine = kUnstatedLine, .source = OwnerSource::DocumentEngine};

  // 0 unless the manager counts; every failure (no manager: E_NOINTERFACE)
  // reported.
  STDMETHODIMP get_Count(LONG* pCount) override {
    if (!pCount) return E_INVALIDARG;
    *pCount = 0;
    const ReportSite site = ZQ_SITE(kUnstatedLine);
    ComPtr<M> manager;
    RETURN_IF_FAILED_AT(site, QueryInternal(&manager));
    return ReportIfFailed(manager->GetCount(pCount), site);
  }
  STDMETHODIMP get__NewEnum(IUnknown** ppEnumerator) override {
    if (!ppEnumerator) return E_INVALIDARG;
    *ppEnumerator = nullptr;
    const ReportSite site = ZQ_SITE(kUnstatedLine);
    ComPtr<M> manager;
    RETURN_IF_FAILED_AT(site, QueryInternal(&manager));
    RETURN_IF_FAILED_AT(site, DropIfFailed(manager->GetEnumerator(ppEnumerator), *ppEnumerator));
    return *ppEnumerator ? S_OK : ReportFailure(E_POINTER, site);
  }
  // The index goes to the manager unchanged.
  STDMETHODIMP Item(VARIANT index, IDispatch** ppItem) override {
    if (!ppItem) return E_INVALIDARG;
    const ReportSite site = ZQ_SITE(kUnstatedLine);
    ComPtr<M> manager;
    RETURN_IF_FAILED_AT(site, QueryInternal(&manager));
    ComPtr<IUnknown> item;
    RETURN_IF_FAILED_AT(site, DropIfFailed(manager->GetItem(index, item.put()), item));
    return DispatchDirect(item.Get(), ppItem, site);
  }

  STDMETHODIMP Add(LONG value, LONG flag, BSTR fileName, IDispatch** ppDividedPart) override {
    return Create(value, flag, fileName, nullptr, ppDividedPart, ZQ_SITE(kUnstatedLine));
  }
  // Insert with no object is Add.
  STDMETHODIMP Insert(LONG value, LONG flag, BSTR fileName, IDispatch* object, IDispatch** ppDividedPart) override {
    const ReportSite site = ZQ_SITE(kUnstatedLine);
    if (!ppDividedPart) return E_INVALIDARG;
    ComPtr<IUnknown> identity;
    if (object) {
      RETURN_IF_FAILED_AT(site, object->QueryInterface(IID_IUnknown, identity.put_void()));
      if (!identity) return ReportFailure(E_POINTER, site);
    }
    return Create(value, flag, fileName, identity.Get(), ppDividedPart, site);
  }

 private:
  // A name the file-management services may process: a text of at least one
  // character without a NUL.
  static bool IsFileNameText(BSTR fileName) {
    if (!fileName) return false;
    const std::u16string_view name(fileName, SysStringLen(fileName));
    return !name.empty() && name.find(u'\0') == std::u16string_view::npos;
  }

  // The name checked, the manager found, the name processed (a refusal
  // reported, nothing created), then the manager's new divided part.
  HRESULT Create(LONG value, LONG flag, BSTR fileName, IUnknown* object, IDispatch** ppDividedPart,
                 const ReportSite& site) const {
    if (!ppDividedPart) return E_INVALIDARG;
    if (!IsFileNameText(fileName)) return ReportFailure(E_INVALIDARG, site);
    ComPtr<M> manager;
    RETURN_IF_FAILED(QueryInternal(&manager));
    GUserText name;
    name.AssignBSTR(fileName);
    GUserText processed;
    RETURN_IF_FAILED_AT(site, JFile_ProcessFileForCreate(name, &processed));
    BStr processedName;
    processedName.Attach(processed.get_BSTR());
    if (!processedName.Get()) return E_OUTOFMEMORY;
    ComPtr<IUnknown> created;
    RETURN_IF_FAILED(DropIfFailed(
        manager->CreateDividedPart(value, flag == 1 ? 1 : 0, processedName.Get(), object, created.put()), created));
    return ReturnNewObject(created.Get(), ppDividedPart, Site(site.member, 0));
  }
};
ZQ_OBJECT_MAP_ENTRY(CDDividedParts)
