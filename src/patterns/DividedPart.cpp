// The divided part (CDDividedPart): one of the pieces a part is divided
// into. Its object and flag (read and written together), its text, entries
// handed to the host's divided-part interface, its type code and its
// attribute sets; the application and the owning document come from the
// document engine.
#include "framework/blocks/CommonMembers.h"
#include "host/docengine.h"
#include "host/partutility.h"
#include "idl/bodies.h"
#include "idl/bodies_face.h"
#include "internal/bodies.h"

class CDDividedPart
    : public AutomationObject<CDDividedPart, IDividedPartAuto, TypeCodeMember, AttributeSetMembers> {
  using D = IDividedPartInternal;

 public:
  using Internal = IDividedPartInternal;
  static constexpr SourceFile kSource = SourceOf<IDividedPartAuto>(".\\src\\cddivprt");
  // The object-type code of a divided part.
  static constexpr LONG kTypeCode = static_cast<LONG>(0x8C556E11u);

  // The application object of the document engine; the outer object is not
  // asked.
  STDMETHODIMP get_Application(IDispatch** ppApplication) override {
    if (!ppApplication) return E_INVALIDARG;
    ComPtr<IUnknown> application;
    RETURN_IF_FAILED(host::GetApplicationObject(IID_IUnknown, application.put()));
    return DispatchDirect(application.Get(), ppApplication, ZQ_SITE(kUnstatedLine));
  }
  // The persist manager of the document that owns the part's object; a part
  // without an object has no parent (null).
  STDMETHODIMP get_Parent(IDispatch** ppParent) override {
    if (!ppParent) return E_INVALIDARG;
    const ReportSite site = ZQ_SITE(kUnstatedLine);
    ComPtr<D> part;
    RETURN_IF_FAILED(QueryInternal(&part));
    ComPtr<IUnknown> object;
    LONG flag = 0;
    RETURN_IF_FAILED(part->GetObjectAndFlag(object.put(), &flag));
    if (!object) {
      *ppParent = nullptr;
      return S_OK;
    }
    ComPtr<IUnknown> manager;
    RETURN_IF_FAILED_AT(site, host::GetPersistManagerOfObject(object.Get(), manager.put()));
    if (!manager) return ReportFailure(E_POINTER, site);
    return DispatchDirect(manager.Get(), ppParent, site);
  }

  // The flag reads 1 when set, else 0.
  STDMETHODIMP get_DividedPartFlag(LONG* pFlag) override {
    if (!pFlag) return E_INVALIDARG;
    ComPtr<D> part;
    RETURN_IF_FAILED(QueryInternal(&part));
    ComPtr<IUnknown> object;
    LONG flag = 0;
    RETURN_IF_FAILED(part->GetObjectAndFlag(object.put(), &flag));
    *pFlag = flag != 0 ? 1 : 0;
    return S_OK;
  }
  // 1 sets the flag, any other value clears it; the host is asked to change
  // it only when it differs, with the part's object kept.
  STDMETHODIMP put_DividedPartFlag(LONG value) override {
    const LONG wanted = value == 1 ? 1 : 0;
    ComPtr<D> part;
    RETURN_IF_FAILED(QueryInternal(&part));
    ComPtr<IUnknown> object;
    LONG flag = 0;
    RETURN_IF_FAILED(part->GetObjectAndFlag(object.put(), &flag));
    if (flag == wanted) return S_OK;
    return part->SetObjectAndFlag(object.Get(), wanted);
  }

  // A part without an object answers E_POINTER.
  STDMETHODIMP get_DividedPartObject(IDispatch** ppObject) override {
    if (!ppObject) return E_INVALIDARG;
    ComPtr<D> part;
    RETURN_IF_FAILED(QueryInternal(&part));
    ComPtr<IUnknown> object;
    LONG flag = 0;
    RETURN_IF_FAILED(part->GetObjectAndFlag(object.put(), &flag));
    if (!object) return E_POINTER;
    return DispatchDirect(object.Get(), ppObject, ZQ_SITE(0));
  }
  // The new object goes to the host as the client's pointer, with the flag
  // the part has.
  STDMETHODIMP put_DividedPartObject(IDispatch* object) override {
    if (!object) return E_INVALIDARG;
    ComPtr<D> part;
    RETURN_IF_FAILED(QueryInternal(&part));
    ComPtr<IUnknown> current;
    LONG flag = 0;
    RETURN_IF_FAILED(part->GetObjectAndFlag(current.put(), &flag));
    return part->SetObjectAndFlag(object, flag);
  }

  STDMETHODIMP DividedPartEntryTen() override { return Forward(&D::DividedPartEntryTen); }
  STDMETHODIMP DividedPartEntrySixteen(LONG_PTR value) override { return Forward(&D::DividedPartEntrySixteen, value); }
  // A nonzero value from the host must pass the part utilities' test (E_FAIL).
  STDMETHODIMP DividedPartEntrySeventeen() override {
    ComPtr<D> part;
    RETURN_IF_FAILED(QueryInternal(&part));
    LONG_PTR value = 0;
    const HRESULT hr = part->DividedPartEntrySeventeen(&value, 0);
    if (SUCCEEDED(hr) && value != 0 && !host::TestDividedPartValue(value)) return E_FAIL;
    return hr;
  }
  STDMETHODIMP DividedPartEntryEighteen(LONG_PTR value) override { return Forward(&D::DividedPartEntryEighteen, value); }
  STDMETHODIMP DividedPartEntrySix(LONG_PTR value) override { return Forward(&D::DividedPartEntrySix, value); }

  // A copy of the host's text; no text is a null output.
  STDMETHODIMP get_DividedPartText(BSTR* pText) override {
    if (!pText) return E_INVALIDARG;
    ComPtr<D> part;
    RETURN_IF_FAILED(QueryInternal(&part));
    const OLECHAR* text = nullptr;
    RETURN_IF_FAILED(part->GetText(&text));
    if (!text) {
      *pText = nullptr;
      return S_OK;
    }
    BSTR copy = SysAllocString(text);
    if (!copy) return E_OUTOFMEMORY;
    *pText = copy;
    return S_OK;
  }
};
ZQ_OBJECT_MAP_ENTRY(CDDividedPart)
