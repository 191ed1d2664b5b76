#include "Factory.h"

#include "ObjectMap.h"

namespace {
constexpr SourceFile kFactorySource{".\\src\\cdfctprt", "CPartDispatchObjectFactory"};
}  // namespace

CPartDispatchObjectFactory::CPartDispatchObjectFactory() {
  if (FAILED(LoadRegTypeLib(LIBID_PartTypeLibrary, 1, 0, 0, &m_pTypeLib))) {
    m_pTypeLib = nullptr;
    if (FAILED(LoadTypeLib(OLESTR("PART.tlb"), &m_pTypeLib))) m_pTypeLib = nullptr;
  }
}

CPartDispatchObjectFactory::~CPartDispatchObjectFactory() {
  if (m_pTypeInfo) m_pTypeInfo->Release();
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
  const LONG count = --m_cRef;
  if (count == 0) delete this;
  return static_cast<ULONG>(count);
}

HRESULT CPartDispatchObjectFactory::GetTypeInfoFromDispatchIID(IID dispatchIID) {
  if (m_pTypeInfo) {
    m_pTypeInfo->Release();
    m_pTypeInfo = nullptr;
  }
  if (!m_pTypeLib) return E_FAIL;
  const HRESULT hr = m_pTypeLib->GetTypeInfoOfGuid(dispatchIID, &m_pTypeInfo);
  if (FAILED(hr)) {
    m_pTypeInfo = nullptr;
    return ReportFailure(hr, ReportSite{&kFactorySource, "GetTypeInfoFromDispatchIID", 166});
  }
  return hr;
}

STDMETHODIMP CPartDispatchObjectFactory::CreateAggregatedObject(IUnknown* pOuter, const IID* pDispatchIID,
                                                                IUnknown** ppInner) try {
  ZQ_METHOD_FRAME();
  if (!pOuter || !pDispatchIID || !ppInner) return E_INVALIDARG;
  const ObjectMapRow* row = FindObjectMapRow(*pDispatchIID);
  // An identifier without a served row creates nothing and leaves the output as it was.
  if (!row) return S_OK;
  HRESULT hr = GetTypeInfoFromDispatchIID(*pDispatchIID);
  if (FAILED(hr)) return hr;
  AggregatableBase* object = nullptr;
  hr = row->creator(pOuter, m_pTypeInfo, &object);
  if (!object) return E_FAIL;
  IUnknown* inner = object->InnerIUnknown();
  inner->AddRef();
  *ppInner = inner;
  return hr;
} ZQ_MEMBER_CATCH
