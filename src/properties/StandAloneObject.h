// The stand-alone object, written once for the four classes that stand
// outside the object map (CAttachedProperties, CPropertyDefinitions,
// CTerminals, CTerminal):
//
// - the aggregation base without an outer object (its controlling unknown is
//   its own inner IUnknown, its count the only one) and without a standard
//   dispatch object;
// - the internal object it wraps, held with a counted reference;
// - its own interface (Imp), whose IUnknown goes to the controlling unknown;
// - its automation face, created on the first request for IDispatch (or the
//   face's dispatch identifier) through the host's CreateAutomationObject
//   with the library's own class identifier, so that it comes back through
//   DllGetClassObject and the factory as an object-map class aggregated over
//   this object; held until the object goes.
//
// A class states its interface, its face's automation interface (Face, whose
// identity gives the dispatch and vtable identifiers) and kSource (its report
// path and implementation name). Destruction releases the face first, then
// the internal object, then the elements.
#pragma once

#include <vector>

#include "framework/Aggregate.h"
#include "framework/ObjectConversion.h"
#include "host/docengine.h"
#include "host/utility.h"
#include "internal/properties.h"
#include "framework/blocks/PropertyValue.h"
#include "framework/blocks/StandAlone.h"
#include "properties/UEnum.h"
#include "ziqlon/server.h"

// The object's own interface (Imp) has its IUnknown go to the controlling
// unknown.
template <class Class, class Imp>
class StandAloneObject : public AggregatableBase, public aggregate_detail::OuterForwarder<Class, Imp> {
 public:
  HRESULT InternalQueryInterface(REFIID riid, void** ppv) override {
    if (!ppv) return E_INVALIDARG;
    *ppv = nullptr;
    if (IsEqualIID(riid, InterfaceIdOf<Imp>::value)) {
      Imp* imp = this;
      imp->AddRef();
      *ppv = imp;
      return S_OK;
    }
    // The face's identifiers: its dispatch identifier, IID_IDispatch, and
    // its vtable interface (for clients that bind early).
    using FaceIdentity = AutomationIdentity<typename Class::Face>;
    if (IsEqualIID(riid, FaceIdentity::kDispIID) || IsEqualIID(riid, IID_IDispatch) ||
        IsEqualIID(riid, FaceIdentity::kVtblIID)) {
      if (!m_pFace) {
        IUnknown* face = nullptr;
        const HRESULT hr =
            CreateAutomationObject(CLSID_AutomationServer, FaceIdentity::kDispIID, OuterUnknown(), &face);
        // What a failed creation left in the output is not this object's:
        // neither kept nor released. No face yet: the next request tries again.
        if (FAILED(hr)) return hr;
        if (!face) return E_NOINTERFACE;
        m_pFace = face;
      }
      return m_pFace->QueryInterface(riid, ppv);
    }
    return E_NOINTERFACE;
  }

  // The application (the document engine's); every interface of the four
  // opens with it.
  STDMETHODIMP GetApplication(IUnknown** ppApplication) override {
    return RunInFrame([&]() -> HRESULT {
      if (!ppApplication) return E_INVALIDARG;
      *ppApplication = nullptr;
      return DropIfFailed(host::GetApplicationObject(IID_IUnknown, ppApplication), *ppApplication);
    });
  }

  // A report site of the class's own interface.
  static ReportSite Site(const char* member, int line) { return ReportSite{&Class::kSource, member, line}; }

 protected:
  explicit StandAloneObject(IUnknown* internal) : m_pInternal(internal) {
    if (m_pInternal) m_pInternal->AddRef();
  }
  ~StandAloneObject() override { ReleaseFaceAndInternal(); }

  // The face first, then the internal object (a release that raises leaves
  // the field cleared). Idempotent: the most derived destructor calls it
  // before releasing what it holds itself.
  void ReleaseFaceAndInternal() noexcept {
    if (IUnknown* face = std::exchange(m_pFace, nullptr)) face->Release();
    if (IUnknown* internal = std::exchange(m_pInternal, nullptr)) {
      try {
        internal->Release();
      } catch (...) {
      }
    }
  }

  bool InternalAlive() const { return IsPointerAlive(&m_pInternal) != 0; }
  // The internal object's identity into *ppOut: E_FAIL when there is none.
  HRESULT InternalUnknown(IUnknown** ppOut) const {
    if (!InternalAlive()) return E_FAIL;
    return m_pInternal->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(ppOut));
  }
  // The member that hands out the internal object.
  HRESULT InternalObjectMember(IUnknown** ppObject) const {
    return RunInFrame([&]() -> HRESULT {
      if (!ppObject) return E_INVALIDARG;
      *ppObject = nullptr;
      return InternalUnknown(ppObject);
    });
  }

  IUnknown* m_pInternal;
  IUnknown* m_pFace = nullptr;
};

// A stand-alone list: the object plus its element array (each element
// holding one reference), with the members the three lists share. The class
// states its rebuild (Rebuild; none: RebuildFromContainer), the name of its next callback (kNextName)
// and its report lines: a null output of get_Count (kCountLine), of
// _NewEnum and a failed enumerator (kNewEnumLine), a failed element in the
// enumerator (kNextLine), a null output of Item (kItemLine, 0: not reported).
template <class Class, class Imp>
class StandAloneList : public StandAloneObject<Class, Imp> {
 public:
  // Count: a null output is reported; 0, the rebuild, then the number of
  // elements; the result is the rebuild's.
  STDMETHODIMP get_Count(LONG* pCount) override {
    return RunInFrame([&]() -> HRESULT {
      if (!pCount) return ReportFailure(E_INVALIDARG, this->Site("get_Count", Class::kCountLine));
      *pCount = 0;
      const HRESULT hr = RebuildElements();
      if (SUCCEEDED(hr)) *pCount = ElementCount();
      return hr;
    });
  }

  // _NewEnum: the rebuild, then a live enumerator owned by this object's
  // delegating IUnknown; the result is the rebuild's.
  STDMETHODIMP _NewEnum(IUnknown** ppEnumerator) override {
    return RunInFrame([&]() -> HRESULT {
      const ReportSite site = this->Site("_NewEnum", Class::kNewEnumLine);
      if (!ppEnumerator) return ReportFailure(E_INVALIDARG, site);
      *ppEnumerator = nullptr;
      const HRESULT hr = RebuildElements();
      if (FAILED(hr)) return hr;
      const HRESULT made = NewCallbackEnumerator(&NextEnumVARIANT, this->OuterForwardingIUnknown(), ppEnumerator);
      if (FAILED(made)) return ReportFailure(made, site);
      return hr;
    });
  }

  // The element at a 0-based index (without a rebuild): E_INVALIDARG outside
  // the elements.
  STDMETHODIMP Item(LONG index, IUnknown** ppElement) override {
    return RunInFrame([&]() -> HRESULT {
      if (!ppElement) {
        return Class::kItemLine ? ReportFailure(E_INVALIDARG, this->Site("Item", Class::kItemLine)) : E_INVALIDARG;
      }
      *ppElement = nullptr;
      if (!this->InternalAlive()) return E_FAIL;
      if (index < 0 || index >= ElementCount()) return E_INVALIDARG;
      return m_elements[static_cast<std::size_t>(index)]->QueryInterface(IID_IUnknown,
                                                                           reinterpret_cast<void**>(ppElement));
    });
  }

  LONG ElementCount() const { return static_cast<LONG>(m_elements.size()); }

  // The class's rebuild (Rebuild), else the rebuild from the wrapped host
  // object's properties.
  HRESULT RebuildElements() {
    if constexpr (requires(Class& list) { list.Rebuild(); }) {
      return static_cast<Class*>(this)->Rebuild();
    } else {
      return RebuildFromContainer();
    }
  }
  // The update member of the lists (Update...Array): the rebuild, in the frame.
  HRESULT UpdateMember() {
    return RunInFrame([&] { return RebuildElements(); });
  }

  // The list's live next callback: the owner's current element at the cursor
  // as its IDispatch. A failure is reported under the callback's name with
  // the class's report path.
  static HRESULT NextEnumVARIANT(VARIANT* out, ULONG, ULONG* cursor, IUnknown* owner) {
    static constexpr SourceFile kNextSource{Class::kSource.path, nullptr};
    constexpr ReportSite site = Worker{&kNextSource, Class::kNextName}.At(Class::kNextLine);
    ComPtr<Imp> imp;
    HRESULT hr = owner ? owner->QueryInterface(InterfaceIdOf<Imp>::value, imp.put_void()) : E_POINTER;
    RETURN_IF_FAILED_AT(site, Delivered(hr, imp.Get()));
    const Class& list = *static_cast<const Class*>(imp.Get());
    if (*cursor >= list.m_elements.size()) return S_FALSE;
    if (!out) {
      ++*cursor;
      return S_OK;
    }
    IDispatch* dispatch = nullptr;
    hr = list.m_elements[*cursor]->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&dispatch));
    RETURN_IF_FAILED_AT(site, Delivered(hr, dispatch));
    out->vt = VT_DISPATCH;
    out->pdispVal = dispatch;
    ++*cursor;
    return S_OK;
  }

 protected:
  using StandAloneObject<Class, Imp>::StandAloneObject;
  ~StandAloneList() override {
    this->ReleaseFaceAndInternal();
    ClearElements();
  }

  void ClearElements() noexcept {
    for (IUnknown*& element : m_elements)
      if (IUnknown* e = std::exchange(element, nullptr)) e->Release();
    m_elements.clear();
    m_elements.shrink_to_fit();
  }

  // Appends an element, taking over the caller's reference: its index. On
  // failure the caller keeps its reference.
  LONG Append(IUnknown* element) {
    m_elements.push_back(element);
    return static_cast<LONG>(m_elements.size() - 1);
  }

  // Rebuilds the elements from the wrapped host object's properties
  // (IPropertyContainerInternal): each property's identity, in order. The
  // elements stay as they were when the count cannot be read; a later
  // failure ends the rebuild with the elements stored so far.
  HRESULT RebuildFromContainer() {
    if (!this->InternalAlive()) return E_FAIL;
    ComPtr<IPropertyContainerInternal> container;
    RETURN_IF_FAILED(QueryNonNull(this->m_pInternal, &container));
    LONG count = 0;
    RETURN_IF_FAILED(container->GetCount(&count));
    ClearElements();
    ScopedValueRecord record;
    for (LONG i = 0; i < count; ++i) {
      ComPtr<IUnknown> property;
      RETURN_IF_FAILED(DropIfFailed(container->GetProperty(i, record.get(), property.put()), property));
      ComPtr<IUnknown> identity;
      if (property) RETURN_IF_FAILED(property->QueryInterface(IID_IUnknown, identity.put_void()));
      if (!identity) return E_FAIL;
      m_elements.push_back(nullptr);
      m_elements.back() = identity.Detach();
      record.Clear();
    }
    return S_OK;
  }

  std::vector<IUnknown*> m_elements;
};

// The four classes, each defined in its own family's file: a new object
// with a count of 0 around the host object(s), or null.
AggregatableBase* NewAttachedProperties(IUnknown* table) noexcept;
AggregatableBase* NewPropertyDefinitions(IUnknown* tableDefinition) noexcept;
AggregatableBase* NewTerminals(IUnknown* document) noexcept;
AggregatableBase* NewTerminal(IUnknown* table, IUnknown* collection) noexcept;
