/*
 * Creates automation objects over a host object and keeps the type information they are built
 * with. CreateAggregatedObject finds the object-map row of the requested identifier, gets that
 * row's type information and hands both to the row's creator. The type library and the kept type
 * information are shared by all creations and released when the factory's last reference goes.
 */
#include "Factory.h"

#include "ObjectMap.h"

namespace {
constexpr SourceFile kFactorySource{".\\src\\cdfctprt", "CPartDispatchObjectFactory"};
}  // namespace

// There is one slot per object-map row, because row.position is used as an index without a bounds
// check.
CPartDispatchObjectFactory::CPartDispatchObjectFactory() : m_typeInfos(ObjectMapRows().size(), nullptr) {
  if (FAILED(LoadRegTypeLib(LIBID_PartTypeLibrary, 1, 0, 0, &m_pTypeLib))) {
    // Later code tests this pointer for null, so nothing a failed load left there may remain.
    m_pTypeLib = nullptr;
    if (FAILED(LoadTypeLib(OLESTR("PART.tlb"), &m_pTypeLib))) m_pTypeLib = nullptr;
  }
}

CPartDispatchObjectFactory::~CPartDispatchObjectFactory() {
  for (ITypeInfo* typeInfo : m_typeInfos)
    if (typeInfo) typeInfo->Release();
  if (m_pTypeLib) m_pTypeLib->Release();
}

STDMETHODIMP CPartDispatchObjectFactory::QueryInterface(REFIID riid, void** ppv) try {
  ZQ_METHOD_FRAME();
  if (!ppv) return E_INVALIDARG;
  if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IDispatchObjectFactory)) {
    *ppv = static_cast<IDispatchObjectFactory*>(this);
    ++m_cRef;
    return S_OK;
  }
  *ppv = nullptr;
  return E_NOINTERFACE;
} ZQ_MEMBER_CATCH

STDMETHODIMP_(ULONG) CPartDispatchObjectFactory::AddRef() {
  ZQ_METHOD_FRAME();
  return static_cast<ULONG>(++m_cRef);
}

STDMETHODIMP_(ULONG) CPartDispatchObjectFactory::Release() {
  ZQ_METHOD_FRAME();
  // The count is copied first, since m_cRef no longer exists after the delete.
  const LONG count = --m_cRef;
  if (count == 0) delete this;
  return static_cast<ULONG>(count);
}

HRESULT CPartDispatchObjectFactory::GetTypeInfoFromDispatchIID(const ObjectMapRow& row, ITypeInfo** ppTypeInfo) {
  // This is a reference to the slot, so assigning to it fills the cache.
  ITypeInfo*& kept = m_typeInfos[static_cast<std::size_t>(row.position)];
  if (!kept) {
    if (!m_pTypeLib) return E_FAIL;
    ITypeInfo* found = nullptr;
    const HRESULT hr = m_pTypeLib->GetTypeInfoOfGuid(row.dispatchIID, &found);
    if (FAILED(hr)) return ReportFailure(hr, ReportSite{&kFactorySource, "GetTypeInfoFromDispatchIID", 166});
    kept = found;
  }
  *ppTypeInfo = kept;
  return S_OK;
}

STDMETHODIMP CPartDispatchObjectFactory::CreateAggregatedObject(IUnknown* pOuter, const IID* pDispatchIID,
                                                                IUnknown** ppInner) try {
  ZQ_METHOD_FRAME();
  if (!pOuter || !pDispatchIID || !ppInner) return E_INVALIDARG;
  const ObjectMapRow* row = FindObjectMapRow(*pDispatchIID);
  // An identifier without a served row creates nothing and leaves the output as it was.
  if (!row) return S_OK;
  ITypeInfo* typeInfo = nullptr;
  HRESULT hr = GetTypeInfoFromDispatchIID(*row, &typeInfo);
  if (FAILED(hr)) return hr;
  AggregatableBase* object = nullptr;
  hr = row->creator(pOuter, typeInfo, &object);
  // The object decides success here: a null one gives E_FAIL whatever hr says.
  if (!object) return E_FAIL;
  *ppInner = object->TakeFirstReference();
  return hr;
} ZQ_MEMBER_CATCH
