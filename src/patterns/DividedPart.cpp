// The divided part (CDDividedPart): one of the pieces a part is divided
// into. Its object and flag (read and written together), its text, entries
// handed to the host's divided-part interface, its type code and its
// attribute sets; the application and the owning document come from the
// document engine.
#include "framework/blocks/CommonMembers.h"
#include "host/partutility.h"
#include "idl/patterns.h"
#include "idl/patterns_face.h"
#include "internal/patterns.h"

namespace {

using DividedPartItf = IDividedPartInternal;

// The part's object and flag, as the host holds them together.
struct DividedPartState {
  ComPtr<IUnknown> object;
  LONG flag = 0;
  HRESULT Read(DividedPartItf* part) { return DropIfFailed(part->GetObjectAndFlag(object.put(), &flag), object); }
};

HRESULT DividedPartObject(DividedPartItf* part, ComPtr<IUnknown>* object) {
  LONG flag = 0;
  return DropIfFailed(part->GetObjectAndFlag(object->put(), &flag), *object);
}

// The flag reads 1 when set, else 0.
HRESULT ReadDividedPartFlag(DividedPartItf* part, LONG* pFlag) {
  DividedPartState state;
  RETURN_IF_FAILED(state.Read(part));
  *pFlag = state.flag != 0 ? 1 : 0;
  return S_OK;
}

// 1 sets the flag, any other value clears it; the host is asked to change it
// only when it differs, with the part's object kept.
HRESULT WriteDividedPartFlag(DividedPartItf* part, LONG value) {
  const LONG wanted = value == 1 ? 1 : 0;
  DividedPartState state;
  RETURN_IF_FAILED(state.Read(part));
  if (state.flag == wanted) return S_OK;
  return part->SetObjectAndFlag(state.object.Get(), wanted);
}

// A part without an object answers E_POINTER.
HRESULT ReadDividedPartObject(DividedPartItf* part, IDispatch** ppObject) {
  DividedPartState state;
  RETURN_IF_FAILED(state.Read(part));
  if (!state.object) return E_POINTER;
  return DispatchDirect(state.object.Get(), ppObject, ReportSite{});
}

// The new object goes to the host as the client's pointer, with the flag the
// part has.
HRESULT WriteDividedPartObject(DividedPartItf* part, IDispatch* object) {
  DividedPartState state;
  RETURN_IF_FAILED(state.Read(part));
  return part->SetObjectAndFlag(object, state.flag);
}

// A nonzero value from the host must pass the part utilities' test (E_FAIL).
HRESULT CheckedDividedPartEntry(DividedPartItf* part) {
  LONG_PTR value = 0;
  const HRESULT hr = part->DividedPartEntrySeventeen(&value, 0);
  if (SUCCEEDED(hr) && value != 0 && !host::TestDividedPartValue(value)) return E_FAIL;
  return hr;
}

// A copy of the host's text; no text is a null output.
HRESULT ReadDividedPartText(DividedPartItf* part, BSTR* pText) {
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

}  // namespace

class CDDividedPart : public AutomationObject<CDDividedPart, IDividedPartAuto, OwnerMembers, TypeCodeMember,
                                             AttributeSetMembers> {
  using D = IDividedPartInternal;

 public:
  static constexpr OwnerOptions kOwner{
      .applicationLine = kUnstatedLine, .parentLine = kUnstatedLine, .source = OwnerSource::DocumentEngine};
  // The object-type code of a divided part.
  static constexpr LONG kTypeCode = static_cast<LONG>(0x8C556E11u);

  // The parent is the document that owns the part's object; a part without
  // an object has none.
  HRESULT OwnerObject(ComPtr<IUnknown>* object) const { return HandTo(DividedPartObject, object); }

  STDMETHODIMP get_DividedPartFlag(LONG* pFlag) override { return HandTo(ReadDividedPartFlag, Output(pFlag)); }
  STDMETHODIMP put_DividedPartFlag(LONG value) override { return HandTo(WriteDividedPartFlag, value); }
  STDMETHODIMP get_DividedPartObject(IDispatch** ppObject) override {
    return HandTo(ReadDividedPartObject, Output(ppObject));
  }
  STDMETHODIMP put_DividedPartObject(IDispatch* object) override {
    return HandTo(WriteDividedPartObject, Required(object));
  }

  STDMETHODIMP DividedPartEntryTen() override { return Forward(&D::DividedPartEntryTen); }
  STDMETHODIMP DividedPartEntrySixteen(LONG_PTR value) override { return Forward(&D::DividedPartEntrySixteen, value); }
  STDMETHODIMP DividedPartEntrySeventeen() override { return HandTo(CheckedDividedPartEntry); }
  STDMETHODIMP DividedPartEntryEighteen(LONG_PTR value) override { return Forward(&D::DividedPartEntryEighteen, value); }
  STDMETHODIMP DividedPartEntrySix(LONG_PTR value) override { return Forward(&D::DividedPartEntrySix, value); }

  STDMETHODIMP get_DividedPartText(BSTR* pText) override { return HandTo(ReadDividedPartText, Output(pText)); }
};
ZQ_OBJECT_MAP_ENTRY(CDDividedPart)
