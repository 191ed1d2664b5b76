// A sketch of a part document (CDSketch). The host's sketch is a profile
// set: the members ask it for IProfileSetInternal, and for its flag word
// (ISketchFlags) and style (IStyledElement).
#include "host/docengine.h"
#include "host/partmodelling.h"
#include "idl/sketches.h"
#include "internal/features.h"
#include "internal/sketches.h"
#include "sketches/persist.h"
#include "sketches/sketchmembers.h"

namespace {

// The identifier under which a change of the sketch's colours is announced:
// the host's reference-plane interface.
constexpr IID kRefPlaneInternalId = MakeGuid("{D91A6D90-5296-11CF-81F3-080036C20002}");

// The flag word's bit of shown colours.
constexpr LONG kColoursShown = 0x40;

}  // namespace

class CDSketch final : public AutomationObject<CDSketch, ISketchAuto> {
 public:
  using Internal = IProfileSetInternal;
  static constexpr const IID& kDispIID = DIID_Sketch;
  static constexpr const IID& kVtblIID = IID_ISketchAuto;
  static constexpr SourceFile kSource{".\\src\\Cdsketch", "CDSketch::ISketchAutoImp"};
  // The object type code: the first 32 bits of the dispatch identifier.
  static constexpr LONG kTypeCode = 0x64BB0AAC;

  STDMETHODIMP get_Application(IDispatch** out) override {
    return GetObjectOf<Internal>(*this, &Internal::GetApplication, out, ZQ_DIRECT(106));
  }
  // Every sketch has its profiles: none is E_FAIL.
  STDMETHODIMP get_Profiles(IDispatch** out) override try {
    ZQ_METHOD_FRAME();
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    ComPtr<IProfileSetInternal> set;
    RETURN_IF_FAILED(QueryInternal(&set));
    ComPtr<IUnknown> profiles;
    RETURN_IF_FAILED(set->GetProfiles(profiles.put()));
    if (!profiles) return E_FAIL;
    return DispatchDirect(profiles.Get(), out, ZQ_SITE(0));
  } ZQ_MEMBER_CATCH
  STDMETHODIMP get_Parent(IDispatch** out) override {
    return GetObjectOf<Internal>(*this, &Internal::GetParent, out, ZQ_ON_SUCCESS(0));
  }

  // The document engine fills the output (not cleared first).
  STDMETHODIMP get_AttributeSets(IDispatch** out) override try {
    ZQ_METHOD_FRAME();
    if (!out) return E_INVALIDARG;
    IUnknown* outer = nullptr;
    RETURN_IF_FAILED(GetControllingUnknown(&outer));
    return host::CallOrdinal<host::Module::DocumentEngine, 488>(outer, out, LONG{1});
  } ZQ_MEMBER_CATCH
  STDMETHODIMP IsAttributeSetPresent(BSTR name, VARIANT_BOOL* present) override {
    return IsAttributeSetPresentOn(*this, name, present);
  }

  STDMETHODIMP PassValue14(LONG_PTR value) override { return Forward(&Internal::PassValue14, value); }
  // Renames the sketch; the docked pane is not told.
  STDMETHODIMP put_Name(BSTR name) override { return Forward(&Internal::SetName, name); }
  STDMETHODIMP Call8() override { return Forward(&Internal::Call8); }
  STDMETHODIMP Call11() override { return Forward(&Internal::Call11); }

  STDMETHODIMP get_Type(LONG* type) override {
    if (!type) return E_INVALIDARG;
    *type = kTypeCode;
    return S_OK;
  }

  STDMETHODIMP PassObjectAndValue10(IDispatch* object, LONG_PTR value) override try {
    ZQ_METHOD_FRAME();
    if (!object) return E_INVALIDARG;
    ComPtr<IProfileSetInternal> set;
    RETURN_IF_FAILED(QueryInternal(&set));
    ComPtr<IUnknown> argument;
    RETURN_IF_FAILED(QueryNonNull(object, &argument));
    return set->PassObjectAndValue10(argument.Get(), value);
  } ZQ_MEMBER_CATCH

  // ------------------------------------------------------------ mirror definition
  // The plane and the sketch are always written together: a put keeps the
  // other half as it is.
  STDMETHODIMP get_MirrorPlane(IDispatch** plane) override { return GetMirror(plane, false, ZQ_SITE(419)); }
  STDMETHODIMP put_MirrorPlane(IDispatch* plane) override { return PutMirror(plane, false, ZQ_SITE(451)); }
  STDMETHODIMP get_MirrorSketch(IDispatch** sketch) override { return GetMirror(sketch, true, ZQ_SITE(487)); }
  STDMETHODIMP put_MirrorSketch(IDispatch* sketch) override { return PutMirror(sketch, true, ZQ_SITE(519)); }

  // ------------------------------------------------------------ style
  STDMETHODIMP get_Style(IDispatch** out) override {
    return GetObjectOf<IStyledElement>(*this, &IStyledElement::GetStyle, out, ZQ_DIRECT(0));
  }
  // The host style behind the client's style object (through the document's
  // automation-object map), or none for Nothing.
  STDMETHODIMP put_Style(IDispatch* style) override try {
    ZQ_METHOD_FRAME();
    IUnknown* outer = nullptr;
    RETURN_IF_FAILED(GetControllingUnknown(&outer));
    ComPtr<IUnknown> hostStyle;
    if (style) {
      ComPtr<IAutomationObjectMap> map;
      if (FAILED(host::GetDocumentService(outer, IID_IAutomationObjectMap, map.put_void())) || !map) return E_FAIL;
      if (FAILED(map->GetHostObject(style, hostStyle.put())) || !hostStyle) return E_FAIL;
    }
    return host::SetObjectStyle(outer, 0, 0, hostStyle.Get(), 1);
  } ZQ_MEMBER_CATCH

  // ------------------------------------------------------------ colours
  STDMETHODIMP get_ShowSketchColors(VARIANT_BOOL* show) override try {
    ZQ_METHOD_FRAME();
    if (!show) return ReportFailure(E_INVALIDARG, ZQ_SITE(557));
    ComPtr<ISketchFlags> flags;
    if (FAILED(QueryInternal(&flags))) return E_FAIL;
    LONG word = 0;
    RETURN_IF_FAILED(flags->GetFlags(&word));
    *show = (word & kColoursShown) ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
  } ZQ_MEMBER_CATCH

  // Switches the colours on for VARIANT_TRUE and off for 0, inside the
  // part-modelling bracket; any other value changes nothing.
  STDMETHODIMP put_ShowSketchColors(VARIANT_BOOL show) override try {
    ZQ_METHOD_FRAME();
    ComPtr<ISketchFlags> flags;
    if (FAILED(QueryInternal(&flags))) return E_FAIL;
    LONG word = 0;
    const HRESULT read = flags->GetFlags(&word);
    if (FAILED(read)) return read;
    const bool shown = (word & kColoursShown) != 0;
    const bool switchOn = !shown && show == VARIANT_TRUE;
    const bool switchOff = shown && show == 0;
    if (!switchOn && !switchOff) return read;
    IUnknown* outer = nullptr;
    RETURN_IF_FAILED(GetControllingUnknown(&outer));
    PartModellingBracket bracket(outer, PersistLookup::EngineThenProxy, PartModellingBracket::Close::WhenOpened);
    host::BeginInterfaceChange(outer, &kRefPlaneInternalId);
    if (switchOn) {
      ComPtr<IStyledElement> styled;
      if (SUCCEEDED(flags->QueryInterface(IID_IStyledElement, styled.put_void())) && styled)
        styled->ResetStyleDisplay(0);
    }
    return flags->SetFlags(kColoursShown, switchOn ? 1 : 0);
  } ZQ_MEMBER_CATCH

 private:
  // One half of the mirror definition (the sketch or the plane), directly.
  HRESULT GetMirror(IDispatch** out, bool sketch, const ReportSite& site) const noexcept {
    return RunInFrame([&]() -> HRESULT {
      if (!out) return ReportFailure(E_INVALIDARG, site);
      ComPtr<IProfileSetInternal> set;
      RETURN_IF_FAILED(QueryInternal(&set));
      ComPtr<IUnknown> half;
      RETURN_IF_FAILED(sketch ? set->GetMirror(half.put(), nullptr) : set->GetMirror(nullptr, half.put()));
      return HandOutObject(half.Get(), out, ObjectConversion{true, ReportSite{site.file, site.member, 0}});
    });
  }

  // Replaces one half of the mirror definition, keeping the other.
  HRESULT PutMirror(IDispatch* object, bool sketch, const ReportSite& site) const noexcept {
    return RunInFrame([&]() -> HRESULT {
      if (!object) return ReportFailure(E_INVALIDARG, site);
      ComPtr<IProfileSetInternal> set;
      RETURN_IF_FAILED(QueryInternal(&set));
      ComPtr<IUnknown> kept;
      RETURN_IF_FAILED(sketch ? set->GetMirror(nullptr, kept.put()) : set->GetMirror(kept.put(), nullptr));
      ComPtr<IUnknown> given;
      RETURN_IF_FAILED(QueryNonNull(object, &given));
      return sketch ? set->SetMirror(given.Get(), kept.Get()) : set->SetMirror(kept.Get(), given.Get());
    });
  }
};
ZQ_OBJECT_MAP_ENTRY(CDSketch)
