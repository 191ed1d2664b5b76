// The automation object: a COM aggregate over a host object (its outer,
// controlling IUnknown) that implements one vtable interface and owns the
// standard dispatch object through which late-bound clients reach it.
//
// Fields, in order: the own table (InternalQueryInterface, deleting
// destructor), the outer IUnknown (uncounted), the inner non-delegating
// IUnknown with its reference count, the outer-forwarding IUnknown, the
// standard dispatch object, then the automation interface.
//
// A class states only its identifiers and its members:
//
//   class CDRib final : public AutomationObject<CDRib, AutomationFace<CDRib, IRibAuto>> {
//    public:
//     static constexpr const IID& kDispIID = DIID_Rib;
//     static constexpr const IID& kVtblIID = IID_IRibAuto;
//     STDMETHODIMP get_Parent(IDispatch** ppParent) override;
//     ...
//   };
//   ZQ_OBJECT_MAP_ENTRY(CDRib)
#pragma once

#include <new>

#include "frame.h"

class AggregatableBase;

namespace aggregate_detail {

// The class's own table: the internal QueryInterface and the deleting destructor.
class OwnTable {
 public:
  virtual HRESULT InternalQueryInterface(REFIID riid, void** ppv) = 0;
  virtual ~OwnTable() = default;

 protected:
  IUnknown* m_pOuter = nullptr;
};

// The non-delegating IUnknown that the outer object holds.
template <class Base>
class InnerUnknown : public IUnknown {
 public:
  STDMETHODIMP QueryInterface(REFIID riid, void** ppv) final {
    ZQ_METHOD_FRAME();
    if (!ppv) return E_INVALIDARG;
    if (IsEqualIID(riid, IID_IUnknown)) {
      *ppv = static_cast<IUnknown*>(this);
      ++m_cRef;
      return S_OK;
    }
    return static_cast<Base*>(this)->InternalQueryInterface(riid, ppv);
  }
  STDMETHODIMP_(ULONG) AddRef() final {
    ZQ_METHOD_FRAME();
    return static_cast<ULONG>(++m_cRef);
  }
  STDMETHODIMP_(ULONG) Release() final {
    ZQ_METHOD_FRAME();
    const LONG count = --m_cRef;
    if (count == 0) delete static_cast<Base*>(this);
    return static_cast<ULONG>(count);
  }

 protected:
  LONG m_cRef = 0;
};

// An IUnknown whose three operations go to the outer object.
template <class Base>
class OuterForwarder : public IUnknown {
 public:
  STDMETHODIMP QueryInterface(REFIID riid, void** ppv) final {
    return static_cast<Base*>(this)->OuterUnknown()->QueryInterface(riid, ppv);
  }
  STDMETHODIMP_(ULONG) AddRef() final { return static_cast<Base*>(this)->OuterUnknown()->AddRef(); }
  STDMETHODIMP_(ULONG) Release() final { return static_cast<Base*>(this)->OuterUnknown()->Release(); }
};

}  // namespace aggregate_detail

class AggregatableBase : public aggregate_detail::OwnTable,
                         public aggregate_detail::InnerUnknown<AggregatableBase>,
                         public aggregate_detail::OuterForwarder<AggregatableBase> {
 public:
  AggregatableBase(const AggregatableBase&) = delete;
  AggregatableBase& operator=(const AggregatableBase&) = delete;

  // The outer object without AddRef: E_INVALIDARG for a null output, E_FAIL
  // when the object is not aggregated.
  HRESULT GetControllingUnknown(IUnknown** ppOuter) const;

  // The outer object, or the inner IUnknown when the object is not aggregated.
  IUnknown* OuterUnknown() const { return m_pOuter; }
  IUnknown* InnerIUnknown() { return static_cast<aggregate_detail::InnerUnknown<AggregatableBase>*>(this); }
  IUnknown* OuterForwardingIUnknown() { return static_cast<aggregate_detail::OuterForwarder<AggregatableBase>*>(this); }
  bool HasStandardDispatch() const { return m_pStdDisp != nullptr; }

  // Queries the outer object for an internal interface. An answer of S_OK
  // without an object is E_POINTER, so callers never meet a null interface.
  template <class I>
  HRESULT QueryOuter(REFIID iid, ComPtr<I>* out) const {
    IUnknown* outer = nullptr;
    RETURN_IF_FAILED(GetControllingUnknown(&outer));
    const HRESULT hr = outer->QueryInterface(iid, out->put_void());
    if (SUCCEEDED(hr) && !*out) return E_POINTER;
    return hr;
  }

 protected:
  friend class aggregate_detail::InnerUnknown<AggregatableBase>;
  AggregatableBase() { m_pOuter = InnerIUnknown(); }
  ~AggregatableBase() override = default;

  IUnknown* m_pStdDisp = nullptr;
};

// The automation interface's IUnknown: every operation goes to the outer object.
template <class Class, class Itf>
class AutomationFace : public Itf {
 public:
  using Interface = Itf;

  STDMETHODIMP QueryInterface(REFIID riid, void** ppv) final {
    ZQ_METHOD_FRAME();
    if (!ppv) return E_INVALIDARG;
    *ppv = nullptr;
    return Self().OuterUnknown()->QueryInterface(riid, ppv);
  }
  STDMETHODIMP_(ULONG) AddRef() final {
    ZQ_METHOD_FRAME();
    return Self().OuterUnknown()->AddRef();
  }
  STDMETHODIMP_(ULONG) Release() final {
    ZQ_METHOD_FRAME();
    return Self().OuterUnknown()->Release();
  }

 protected:
  Class& Self() { return static_cast<Class&>(*this); }
  const Class& Self() const { return static_cast<const Class&>(*this); }

  // A report site of this class for the named member.
  static ReportSite Site(const char* member, int line) { return ReportSite{&Class::kSource, member, line}; }
};

// The per-class pieces: internal QueryInterface over the class's two
// identifiers, initialisation with the standard dispatch object, the creator
// and the destructor.
template <class Class, class Impl>
class AutomationObject : public AggregatableBase, public Impl {
 public:
  using Interface = typename Impl::Interface;

  HRESULT InternalQueryInterface(REFIID riid, void** ppv) override {
    if (!ppv) return E_INVALIDARG;
    *ppv = nullptr;
    if (IsEqualIID(riid, Class::kVtblIID)) {
      Interface* itf = this;
      itf->AddRef();
      *ppv = itf;
      return S_OK;
    }
    if (IsEqualIID(riid, Class::kDispIID) || IsEqualIID(riid, IID_IDispatch)) {
      if (!m_pStdDisp) return E_NOINTERFACE;
      return m_pStdDisp->QueryInterface(IID_IDispatch, ppv);
    }
    return E_NOINTERFACE;
  }

  // The creator of the object map: a new object with a count of 0.
  static HRESULT CreateInstance(IUnknown* pOuter, ITypeInfo* pTypeInfo, AggregatableBase** ppObject) {
    if (!ppObject) return E_INVALIDARG;
    *ppObject = nullptr;
    Class* object = new (std::nothrow) Class();
    if (!object) return E_OUTOFMEMORY;
    object->Initialize(pOuter, pTypeInfo);
    *ppObject = object;
    return S_OK;
  }

 protected:
  AutomationObject() = default;
  ~AutomationObject() override {
    if (m_pStdDisp) {
      m_pStdDisp->Release();
      m_pStdDisp = nullptr;
    }
  }

 private:
  void Initialize(IUnknown* pOuter, ITypeInfo* pTypeInfo) {
    if (pOuter) m_pOuter = pOuter;
    // A failed CreateStdDispatch leaves the object without late binding.
    if (pTypeInfo) CreateStdDispatch(pOuter, static_cast<Interface*>(this), pTypeInfo, &m_pStdDisp);
  }
};

// The object-map creator signature and the entry a class defines for itself.
typedef HRESULT (*ObjectCreator)(IUnknown* pOuter, ITypeInfo* pTypeInfo, AggregatableBase** ppObject);
#define ZQ_OBJECT_MAP_ENTRY(Class)                                                                    \
  HRESULT ObjectMapCreator_##Class(IUnknown* pOuter, ITypeInfo* pTypeInfo, AggregatableBase** ppObject) { \
    return Class::CreateInstance(pOuter, pTypeInfo, ppObject);                                        \
  }
