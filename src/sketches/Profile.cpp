// A profile (CDProfile): the two-dimensional elements a client draws on a
// placement object inside a profile set. Most members hand one call to the
// host profile; the element lists, the finishing member, the relationship
// preferences, the profile helper, the element styles and the conversions to
// curves have logic of their own.
#include <new>
#include <utility>

#include "framework/AutomationUtilities.h"
#include "framework/NonCopyable.h"
#include "host/aututil.h"
#include "host/docengine.h"
#include "host/partmodelling.h"
#include "host/preferences.h"
#include "host/profilehelper.h"
#include "idl/sketches.h"
#include "idl/sketches_face.h"
#include "internal/documents.h"
#include "internal/features.h"
#include "internal/sketches.h"
#include "framework/blocks/CommonMembers.h"
#include "framework/blocks/VariantShadow.h"
#include "framework/blocks/Persist.h"
#include "sketches/ProfileOps.h"
#include "sketches/SketchMembers.h"
#include "sketches/VariantArg.h"

namespace {

constexpr char kProfilePath[] = ".\\src\\Cdprofil";

// The tolerance of the conversion to curves.
constexpr double kCurveTolerance = 0.00001;

// The style kinds an element with the automatic linear style can have.
bool IsLinearStyleKind(SHORT kind) { return kind >= 112 && kind <= 115; }

// The order in which the relationship preferences are saved, set and restored.
constexpr SkPrefsMervdraw::MvDrRelationships kRelationshipOrder[SkPrefsMervdraw::kRelationshipCount] = {
    SkPrefsMervdraw::MvDrRelationships(0),  SkPrefsMervdraw::MvDrRelationships(1),
    SkPrefsMervdraw::MvDrRelationships(2),  SkPrefsMervdraw::MvDrRelationships(3),
    SkPrefsMervdraw::MvDrRelationships(4),  SkPrefsMervdraw::MvDrRelationships(5),
    SkPrefsMervdraw::MvDrRelationships(21), SkPrefsMervdraw::MvDrRelationships(22),
    SkPrefsMervdraw::MvDrRelationships(6),  SkPrefsMervdraw::MvDrRelationships(7),
    SkPrefsMervdraw::MvDrRelationships(8),  SkPrefsMervdraw::MvDrRelationships(9),
    SkPrefsMervdraw::MvDrRelationships(10), SkPrefsMervdraw::MvDrRelationships(11),
    SkPrefsMervdraw::MvDrRelationships(12), SkPrefsMervdraw::MvDrRelationships(13),
    SkPrefsMervdraw::MvDrRelationships(14), SkPrefsMervdraw::MvDrRelationships(15),
    SkPrefsMervdraw::MvDrRelationships(16), SkPrefsMervdraw::MvDrRelationships(17),
    SkPrefsMervdraw::MvDrRelationships(18), SkPrefsMervdraw::MvDrRelationships(19),
    SkPrefsMervdraw::MvDrRelationships(20)};

// The user's remember flags, saved where they could be read and put back on
// every path; every kind read is remembered while the object lives.
class RememberEveryRelationship {
 public:
  RememberEveryRelationship() {
    for (int i = 0; i < SkPrefsMervdraw::kRelationshipCount; ++i)
      m_read[i] = SUCCEEDED(m_prefs.GetRememberRelationship(kRelationshipOrder[i], &m_saved[i]));
    for (int i = 0; i < SkPrefsMervdraw::kRelationshipCount; ++i)
      if (m_read[i]) m_prefs.SetRememberRelationship(kRelationshipOrder[i], 1);
  }
  RememberEveryRelationship(const RememberEveryRelationship&) = delete;
  RememberEveryRelationship& operator=(const RememberEveryRelationship&) = delete;
  ~RememberEveryRelationship() {
    for (int i = 0; i < SkPrefsMervdraw::kRelationshipCount; ++i) {
      if (!m_read[i]) continue;
      try {
        m_prefs.SetRememberRelationship(kRelationshipOrder[i], m_saved[i]);
      } catch (...) {
        // Restoring never throws out of the member.
      }
    }
  }

 private:
  SkPrefsMervdraw m_prefs;
  LONG m_saved[SkPrefsMervdraw::kRelationshipCount] = {};
  bool m_read[SkPrefsMervdraw::kRelationshipCount] = {};
};

// Hands the objects out as a new array of their IDispatch, which replaces
// (and destroys) the array the caller's in-out argument held; the count
// follows. Every object is queried (a null one, or one without an IDispatch,
// is E_POINTER); the first failure is returned and leaves both outputs alone.
HRESULT HandOutDispatches(IUnknown* const* objects, LONG count, LONG* pCount, SAFEARRAY** ppElements) {
  OwnedInterfaces<IDispatch> dispatches(static_cast<std::size_t>(count));
  IDispatch** out = dispatches.data();
  for (LONG i = 0; i < count; ++i) {
    if (!objects[i]) return E_POINTER;
    RETURN_IF_FAILED(objects[i]->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&out[i])));
    if (!out[i]) return E_POINTER;
  }
  SafeArrayPtr made;
  RETURN_IF_FAILED(DropIfFailed(PutValuesInSafeArray(count, out, made.put()), made));
  if (*ppElements) SafeArrayDestroy(*ppElements);
  *ppElements = made.Detach();
  *pCount = count;
  return S_OK;
}

// The array of referenced interface pointers that a host call allocated with
// the task allocator: each element released and the memory freed when it
// goes.
struct HostTaskArray : NonCopyable {
  ~HostTaskArray() {
    for (LONG i = 0; items && i < count; ++i)
      if (items[i]) items[i]->Release();
    CoTaskMemFree(items);
  }
  IUnknown** items = nullptr;
  LONG count = 0;  // set once the host's count is known
};

}  // namespace

class CDProfile : public AutomationObject<CDProfile, IProfileAuto> {
 public:
  static constexpr SourceFile kSource = SourceOf<IProfileAuto>(kProfilePath);
  // The object getters that report nothing: the object on success or
  // directly; an internal call that gives none is success with the output
  // null.
  static constexpr ObjectConversion kOnSuccess = ObjectConversion{false, ReportSite{&kSource, "", 0}}.OrNothing();
  static constexpr ObjectConversion kDirect = ObjectConversion{true, ReportSite{&kSource, "", 0}}.OrNothing();

  // The creator: the new face is entered among the live profile faces, so
  // that the operation adding the profile opened can be kept for it.
  static HRESULT CreateInstance(IUnknown* pOuter, ITypeInfo* pTypeInfo, AggregatableBase** ppObject) {
    const HRESULT hr = AutomationObject::CreateInstance(pOuter, pTypeInfo, ppObject);
    if (SUCCEEDED(hr)) kept_operations::FaceCreated((*ppObject)->OuterUnknown());
    return hr;
  }
  ~CDProfile() override { kept_operations::FaceDestroyed(OuterUnknown()); }

  // ------------------------------------------------------------ objects
  STDMETHODIMP get_Application(IDispatch** out) override {
    return GetDispatch(&Internal::GetApplication, out, ZQ_DIRECT(111).OrNothing());
  }
  STDMETHODIMP get_Parent(IDispatch** out) override { return GetDispatch(&Internal::GetParent, out, kDirect); }
  STDMETHODIMP get_Placement(IDispatch** out) override { return GetDispatch(&Internal::GetPlacement, out, kDirect); }
  STDMETHODIMP get_Object11(IDispatch** out) override { return GetDispatch(&Internal::GetObject11, out, kOnSuccess); }
  STDMETHODIMP get_Object12(IDispatch** out) override { return GetDispatch(&Internal::GetObject12, out, kOnSuccess); }
  STDMETHODIMP get_Object13(IDispatch** out) override { return GetDispatch(&Internal::GetObject13, out, kOnSuccess); }
  STDMETHODIMP get_Object14(IDispatch** out) override { return GetDispatch(&Internal::GetObject14, out, kOnSuccess); }
  STDMETHODIMP get_Object15(IDispatch** out) override { return GetDispatch(&Internal::GetObject15, out, kOnSuccess); }
  STDMETHODIMP get_Object16(IDispatch** out) override { return GetDispatch(&Internal::GetObject16, out, kOnSuccess); }
  STDMETHODIMP get_Object17(IDispatch** out) override { return GetDispatch(&Internal::GetObject17, out, kOnSuccess); }
  STDMETHODIMP get_Object18(IDispatch** out) override { return GetDispatch(&Internal::GetObject18, out, kDirect); }
  STDMETHODIMP get_Object19(IDispatch** out) override { return GetDispatch(&Internal::GetObject19, out, kDirect); }
  STDMETHODIMP get_Object20(IDispatch** out) override { return GetDispatch(&Internal::GetObject20, out, kDirect); }
  STDMETHODIMP get_Object40(IDispatch** out) override { return GetDispatch(&Internal::GetObject40, out, kDirect); }
  STDMETHODIMP get_Object48(IDispatch** out) override { return GetDispatch(&Internal::GetObject48, out, kOnSuccess); }
  STDMETHODIMP get_Object27(IDispatch** out) override { return GetDispatch(&Internal::GetObject27, out, kOnSuccess); }
  STDMETHODIMP get_Object28(IDispatch** out) override { return GetDispatch(&Internal::GetObject28, out, kOnSuccess); }
  STDMETHODIMP get_Object43(IDispatch** out) override { return GetDispatch(&Internal::GetObject43, out, kOnSuccess); }
  STDMETHODIMP get_Object44(IDispatch** out) override { return GetDispatch(&Internal::GetObject44, out, kOnSuccess); }
  STDMETHODIMP get_Object45(IDispatch** out) override { return GetDispatch(&Internal::GetObject45, out, kOnSuccess); }
  // The output is null before the host is asked.
  STDMETHODIMP get_Object36(IDispatch** out) override {
    return GetDispatch(&Internal::GetObject36, out, kOnSuccess.Cleared());
  }
  // An object in, an object out (directly).
  STDMETHODIMP GetObject26(IDispatch* object, IDispatch** out) override {
    return GetDispatch(&Internal::GetObjectFor26, out, kDirect, Identity(object));
  }
  STDMETHODIMP GetObject34(IDispatch* object, IDispatch** out) override {
    return GetDispatch(&Internal::GetObjectFor34, out, kDirect, Identity(object));
  }

  // An object, and a VARIANT that receives the result only when it is one
  // to hold an object: VT_DISPATCH, or VT_DISPATCH | VT_BYREF (what it held
  // is released). Left out (VT_EMPTY, VT_ERROR), or of another type, it gets
  // nothing.
  STDMETHODIMP GetObject35(IDispatch* object, VARIANT* result) override {
    if (!object || !result) return E_INVALIDARG;
    if (result->vt == (VT_DISPATCH | VT_BYREF) && !result->ppdispVal) return E_INVALIDARG;
    ComPtr<IProfileInternal> profile;
    RETURN_IF_FAILED(QueryInternal(&profile));
    ComPtr<IUnknown> argument;
    RETURN_IF_FAILED(QueryNonNull(object, &argument));
    ComPtr<IUnknown> found;
    RETURN_IF_FAILED(DropIfFailed(profile->GetObjectFor35(argument.Get(), found.put()), found));
    if (result->vt == VT_EMPTY || result->vt == VT_ERROR || !found) return S_OK;
    ComPtr<IDispatch> dispatch;
    RETURN_IF_FAILED(found->QueryInterface(IID_IDispatch, dispatch.put_void()));
    IDispatch** target = result->vt == VT_DISPATCH                ? &result->pdispVal
                         : result->vt == (VT_DISPATCH | VT_BYREF) ? result->ppdispVal
                                                                  : nullptr;
    if (!target) return S_OK;
    if (*target) (*target)->Release();
    *target = dispatch.Detach();
    return S_OK;
  }

  // A reference plane projected into the profile; every step reports.
  STDMETHODIMP ProjectRefPlane(IDispatch* plane, IDispatch** out) override {
    IUnknown* outer = nullptr;
    RETURN_IF_FAILED_AT(ZQ_SITE(1380), GetControllingUnknown(&outer));
    if (!out) return ReportFailure(E_INVALIDARG, ZQ_SITE(1384));
    if (!plane) return ReportFailure(E_INVALIDARG, ZQ_SITE(1391));
    ComPtr<IProfileInternal> profile;
    RETURN_IF_FAILED_AT(ZQ_SITE(1388), QueryInternal(&profile));
    ComPtr<IUnknown> argument;
    RETURN_IF_FAILED_AT(ZQ_SITE(1391), QueryNonNull(plane, &argument));
    ComPtr<IUnknown> projected;
    RETURN_IF_FAILED_AT(ZQ_SITE(1394),
                        DropIfFailed(profile->ProjectRefPlane(argument.Get(), projected.put()), projected));
    return HandOutObject(projected.Get(), out, ZQ_DIRECT(1399));
  }

  // Only a profile of a component sketch (bit 0x8000 of its profile set's
  // flag word) has it; elsewhere Nothing.
  STDMETHODIMP get_Object51(IDispatch** out) override {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    IUnknown* outer = nullptr;
    RETURN_IF_FAILED(GetControllingUnknown(&outer));
    ComPtr<ISketchFlags> flags;
    RETURN_IF_FAILED(DropIfFailed(host::FindOwnerObject(outer, 2, IID_ISketchFlags, flags.put_void()), flags));
    if (!flags) return S_OK;
    LONG word = 0;
    RETURN_IF_FAILED(flags->GetFlags(&word));
    if (!(word & 0x8000)) return S_OK;
    return GetDispatch(&Internal::GetObject51, out, kOnSuccess);
  }

  // ------------------------------------------------------------ values
  STDMETHODIMP PassObject6(IDispatch* object) override {
    return Forward(&IProfileInternal::PassObject6, Identity(object));
  }
  STDMETHODIMP get_ElementCount(LONG* count) override {
    return Forward(&IProfileInternal::GetElementCount, Output(count));
  }
  STDMETHODIMP PassValue8(LONG_PTR value) override { return Forward(&IProfileInternal::PassValue8, value); }
  STDMETHODIMP PassValue9(LONG_PTR value) override { return Forward(&IProfileInternal::PassValue9, value); }
  STDMETHODIMP PassValue10(LONG_PTR value) override { return Forward(&IProfileInternal::PassValue10, value); }
  STDMETHODIMP PassValue21(LONG_PTR value) override { return Forward(&IProfileInternal::PassValue21, value); }
  STDMETHODIMP PassValue22(LONG_PTR value) override { return Forward(&IProfileInternal::PassValue22, value); }
  STDMETHODIMP PassValue46(LONG_PTR value) override { return Forward(&IProfileInternal::PassValue46, value); }
  STDMETHODIMP PassValues24(double x, double y, double z, LONG_PTR value1, LONG_PTR value2) override {
    return Forward(&IProfileInternal::PassValues24, x, y, z, value1, value2);
  }
  STDMETHODIMP PassValues25(double x, double y, LONG_PTR value1, LONG_PTR value2, LONG_PTR value3) override {
    return Forward(&IProfileInternal::PassValues25, x, y, value1, value2, value3);
  }
  STDMETHODIMP Call39() override { return Forward(&IProfileInternal::Call39); }

  STDMETHODIMP put_Name(BSTR name) override { return RenameWithPane<IProfileInternal>(*this, name); }

  STDMETHODIMP get_AttributeSets(IDispatch** out) override { return AttributeSetsOf(*this, out); }
  STDMETHODIMP IsAttributeSetPresent(BSTR name, VARIANT_BOOL* present) override {
    return IsAttributeSetPresentOn(*this, name, present);
  }

  // ------------------------------------------------------------ finishing
  // Internal slot 23, then (only after its success) the refresh, then the
  // end of the operation that adding this profile opened: exactly that one,
  // whatever its outcome. A profile without such an operation ends none.
  STDMETHODIMP Finish(LONG_PTR value1, LONG_PTR value2) override {
    IUnknown* outer = nullptr;
    RETURN_IF_FAILED(GetControllingUnknown(&outer));
    NamedOperation transparent = kept_operations::Take(outer);
    ComPtr<IProfileInternal> profile;
    HRESULT hr = QueryInternal(&profile);
    if (SUCCEEDED(hr)) hr = profile->Finish(value1, value2);
    if (SUCCEEDED(hr)) Refresh(outer, profile.Get());
    transparent.Close();
    return hr;
  }

  // ------------------------------------------------------------ element lists
  // The profile's elements: a count of 0 or less gives a count of 0 and no
  // array; the host may fill fewer than it announced, and what it says it
  // filled beyond that is not read. The array the caller's in-out argument
  // held is destroyed when the new one replaces it.
  STDMETHODIMP GetElements(LONG* pCount, SAFEARRAY** ppElements) override {
    if (!pCount || !ppElements) return E_INVALIDARG;
    ComPtr<IProfileInternal> profile;
    RETURN_IF_FAILED(QueryInternal(&profile));
    LONG announced = 0;
    const HRESULT hr = profile->GetElementCount(&announced);
    if (FAILED(hr)) return hr;
    if (announced <= 0) {
      *pCount = 0;
      return hr;
    }
    OwnedInterfaces<IUnknown> elements(static_cast<std::size_t>(announced));
    LONG filled = announced;
    RETURN_IF_FAILED(DropIfFailed(profile->GetElements(&filled, elements.data()), elements));
    if (filled < 0) filled = 0;
    if (filled > announced) filled = announced;
    return HandOutDispatches(elements.data(), filled, pCount, ppElements);
  }

  STDMETHODIMP GetRelatedElements(IDispatch* object, LONG* pCount, SAFEARRAY** ppElements) override {
    if (!object || !pCount || !ppElements) return E_INVALIDARG;
    *pCount = 0;
    ComPtr<IProfileInternal> profile;
    RETURN_IF_FAILED(QueryInternal(&profile));
    ComPtr<IUnknown> argument;
    RETURN_IF_FAILED(QueryNonNull(object, &argument));
    LONG count = 0;
    SafeArrayPtr related;
    RETURN_IF_FAILED(DropIfFailed(profile->GetRelatedElements(argument.Get(), &count, related.put()), related));
    if (count <= 0) return S_OK;
    OwnedInterfaces<IUnknown> elements(static_cast<std::size_t>(count));
    RETURN_IF_FAILED(DropIfFailed(GetValuesFromSafeArray(related.Get(), count, elements.data()), elements));
    return HandOutDispatches(elements.data(), count, pCount, ppElements);
  }
  STDMETHODIMP GetElementsRelatedTo(IDispatch* object, LONG* pCount, SAFEARRAY** ppElements) override {
    return GetRelatedElements(object, pCount, ppElements);
  }

  // ------------------------------------------------------------ relationships, helper, styles
  // Internal slot 31 with every relationship kind remembered; the user's
  // preferences are put back afterwards, whatever the outcome.
  STDMETHODIMP RunWithAllRelationships() override {
    RememberEveryRelationship remembering;
    return Forward(&IProfileInternal::RunRelationships);
  }

  // The helper object the part-modelling services give for the profile: their
  // answer (or the outer object's failure), the helper where they gave one.
  HRESULT ProfileHelper(ComPtr<IUnknown>* helper) const {
    IUnknown* outer = nullptr;
    RETURN_IF_FAILED(GetControllingUnknown(&outer));
    return DropIfFailed(host::GetProfileHelperObject(outer, IID_IUnknown, helper->put_void()), *helper);
  }

  STDMETHODIMP ApplyProfileHelper(IDispatch* element) override {
    if (!element) return E_POINTER;
    ComPtr<IUnknown> helper;
    const HRESULT hr = ProfileHelper(&helper);
    if (helper) host::ApplyProfileHelper(helper.Get(), element);
    return hr;
  }

  STDMETHODIMP QueryProfileHelper(IDispatch* element, VARIANT_BOOL* answer) override {
    if (!answer) return E_POINTER;
    *answer = VARIANT_FALSE;
    if (!element) return E_INVALIDARG;
    ComPtr<IUnknown> helper;
    HRESULT hr = ProfileHelper(&helper);
    if (helper) {
      LONG flag = 0;
      hr = host::QueryProfileHelper(helper.Get(), element, &flag);
      if (SUCCEEDED(hr) && flag != 0) *answer = VARIANT_TRUE;  // a failed query's flag is not read
    }
    return hr;
  }

  // True when the style the element names is of a linear kind and the
  // element's own style object does not override it.
  STDMETHODIMP GetElementHasAutomaticLinearStyle(IDispatch* element, VARIANT_BOOL* hasStyle) override {
    if (!hasStyle) return E_POINTER;
    *hasStyle = VARIANT_FALSE;
    if (!element) return E_INVALIDARG;
    IUnknown* outer = nullptr;
    RETURN_IF_FAILED(GetControllingUnknown(&outer));
    ComPtr<IElementStyleName> named;
    RETURN_IF_FAILED(element->QueryInterface(IID_IElementStyleName, named.put_void()));
    if (!named) return S_OK;
    BStr name;
    RETURN_IF_FAILED_AT(ZQ_SITE(2017), DropIfFailed(named->GetStyleName(name.put()), name));
    ComPtr<IStyleService> styles;
    const HRESULT found = DropIfFailed(host::GetDocumentService(element, IID_IStyleService, styles.put_void()), styles);
    RETURN_IF_FAILED_AT(ZQ_SITE(2020), Delivered(found, styles.Get()));
    ComPtr<IUnknown> style;
    (void)DropIfFailed(styles->FindStyle(name.Get(), IID_IStyleObject, style.put_void()), style);
    name.Reset();
    SHORT kind = 0;
    RETURN_IF_FAILED_AT(ZQ_SITE(2028), styles->GetStyleKind(style.Get(), &kind));
    if (!IsLinearStyleKind(kind)) return S_OK;
    ComPtr<IStyledElement> styled;
    RETURN_IF_FAILED_AT(ZQ_SITE(2045), QueryNonNull(element, &styled));
    ComPtr<IUnknown> own;
    RETURN_IF_FAILED_AT(ZQ_SITE(2048), DropIfFailed(styled->GetStyle(own.put()), own));
    ComPtr<IStyleOverride> override_;
    if (!own || FAILED(own->QueryInterface(IID_IStyleOverride, override_.put_void())) || !override_) {
      *hasStyle = VARIANT_TRUE;
      return S_OK;
    }
    LONG overridden = 0;
    RETURN_IF_FAILED_AT(ZQ_SITE(2054), override_->GetOverride(&overridden));
    if (overridden == 0) *hasStyle = VARIANT_TRUE;
    return S_OK;
  }

  STDMETHODIMP SetElementToAutomaticLinearStyle(IDispatch* element) override {
    if (!element) return E_POINTER;
    IUnknown* outer = nullptr;
    RETURN_IF_FAILED(GetControllingUnknown(&outer));
    ComPtr<IUnknown> helperObject;
    const HRESULT hr =
        DropIfFailed(host::GetProfileHelperObject(outer, IID_IUnknown, helperObject.put_void()), helperObject);
    if (FAILED(hr) || !helperObject) return hr;
    ComPtr<IProfileHelper> helper;
    RETURN_IF_FAILED_AT(ZQ_SITE(2100), QueryNonNull(helperObject.Get(), &helper));
    return ReportIfFailed(helper->SetAutomaticLinearStyle(element), ZQ_SITE(2103));
  }

  // ------------------------------------------------------------ curves
  // Count elements of the array become curves; NumCurves (VT_I4) and Curves
  // (an array of objects), when given, receive them. Both are checked before
  // the host converts anything.
  STDMETHODIMP ConvertToCurve(LONG count, SAFEARRAY** ppElements, VARIANT* numCurves, VARIANT* curves) override {
    IUnknown* outer = nullptr;
    RETURN_IF_FAILED(GetControllingUnknown(&outer));
    if (count == 0 || !ppElements) return E_INVALIDARG;
    RETURN_IF_FAILED(CheckClientArray(count, *ppElements, ClientElements::Objects));
    const bool wantCount = Supplied(numCurves);
    const bool wantCurves = Supplied(curves);
    if (wantCount && !ValidCountOutput(*numCurves)) return E_INVALIDARG;
    if (wantCurves && !ValidCurvesOutput(*curves)) return E_INVALIDARG;
    // Where the count goes, taken as the client gave it before any output is
    // written (the curves' reference may refer into the count's VARIANT).
    LONG* const countAt = !wantCount ? nullptr : (numCurves->vt & VT_BYREF) ? numCurves->plVal : &numCurves->lVal;

    OwnedInterfaces<IUnknown> unpacked(static_cast<std::size_t>(count));
    RETURN_IF_FAILED_AT(ZQ_SITE(1816),
                        DropIfFailed(GetValuesFromSafeArray(*ppElements, count, unpacked.data()), unpacked));
    OwnedList elements;
    for (std::size_t i = 0; i < unpacked.size(); ++i) {
      ComPtr<IUnknown> element;
      if (!unpacked[i]) return E_INVALIDARG;
      RETURN_IF_FAILED(QueryNonNull(unpacked[i], &element));
      RETURN_IF_FAILED((*elements).Add(element.Get()));
      element.Detach();
    }
    ComPtr<IProfileInternal> profile;
    RETURN_IF_FAILED(QueryInternal(&profile));
    OwnedList converted;
    RETURN_IF_FAILED_AT(ZQ_SITE(1832),
                        DropIfFailed(profile->ConvertToCurves(1, 0, elements.get(), 0, 0, kCurveTolerance,
                                                              converted.get(), 0),
                                     converted));
    const LONG made = (*converted).GetSize();
    if (wantCurves) {
      VariantShadow shadow(curves);
      RETURN_IF_FAILED_AT(ZQ_SITE(1869), shadow.Commit(AutUtlCreateAndFillSafearrayInOptionalVariant(
                                             shadow.get(), made, converted.get(), VT_DISPATCH)));
    }
    // The count once the curves are out: a failed filling leaves it as it came.
    if (countAt) *countAt = made;
    return S_OK;
  }

  // The curves of a geometry: the count always, the curves unless the
  // VARIANT is left out (VT_ERROR).
  STDMETHODIMP MapGeometryToCurves(IDispatch* geometry, LONG* pCount, VARIANT* curves) override {
    if (!geometry || !pCount || !curves) return ReportFailure(E_INVALIDARG, ZQ_SITE(2182));
    ComPtr<IProfileInternal> profile;
    RETURN_IF_FAILED(QueryInternal(&profile));
    const bool wanted = IsVariantSupplied(curves) == 1;
    LONG count = 0;
    HostTaskArray found;
    // A failed call's block is the host's: neither freed nor its curves released.
    RETURN_IF_FAILED(
        DropIfFailed(profile->MapGeometryToCurves(geometry, &count, wanted ? &found.items : nullptr), found.items));
    if (count < 0) return E_FAIL;
    found.count = count;
    *pCount = count;
    if (!wanted) return S_OK;
    if (count > 0 && !found.items) return ReportFailure(E_POINTER, ZQ_SITE(2209));
    OwnedInterfaces<IDispatch> dispatches(static_cast<std::size_t>(count));
    for (std::size_t i = 0; i < dispatches.size(); ++i) {
      IUnknown* curve = found.items[i];
      if (!curve) return ReportFailure(E_POINTER, ZQ_SITE(2209));
      const HRESULT hr = curve->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&dispatches[i]));
      RETURN_IF_FAILED_AT(ZQ_SITE(2209), Delivered(hr, dispatches[i]));
    }
    VariantShadow shadow(curves);
    return shadow.Commit(host::PutDispatchArrayInVariant(count, dispatches.data(), shadow.get()));
  }

  // ------------------------------------------------------------ texts
  // A name text of the profile's named owner (IModelInternal slot 80, or the
  // profile itself), exactly its characters.
  STDMETHODIMP get_FirstNameText(BSTR* text) override {
    return RunOnOuter(*this, text != nullptr,
                      [&](IUnknown* outer) { return GetDisplayText(outer, DisplayText::First, text); });
  }
  STDMETHODIMP get_SecondNameText(BSTR* text) override {
    return RunOnOuter(*this, text != nullptr,
                      [&](IUnknown* outer) { return GetDisplayText(outer, DisplayText::Second, text); });
  }

 private:
  // After a successful finish: the placement object and the profile set's
  // drawing context are redrawn, and the profile set is brought up to date
  // unless the host defers it. Nothing here changes the member's result.
  static void Refresh(IUnknown* outer, IProfileInternal* profile) {
    ComPtr<IUnknown> placement;
    (void)DropIfFailed(profile->GetPlacement(placement.put()), placement);
    ComPtr<IUnknown> profileSet;
    (void)DropIfFailed(host::FindOwnerObject(outer, 2, IID_IUnknown, profileSet.put_void()), profileSet);
    ComPtr<IUnknown> context;
    if (profileSet) (void)DropIfFailed(host::GetProfileSetContext(profileSet.Get(), context.put()), context);
    host::RefreshProfileDisplay(nullptr, placement.Get(), context.Get(), 0);
    if (profileSet && host::IsProfileSetUpdateDeferred(profileSet.Get()) == 0) host::UpdateProfileSet(profileSet.Get());
  }

  // A VARIANT output the client supplied: neither left out nor empty.
  static bool Supplied(const VARIANT* value) { return value && value->vt != VT_EMPTY && value->vt != VT_ERROR; }
  // The number of curves goes into a VT_I4 (by value or by reference).
  static bool ValidCountOutput(const VARIANT& value) {
    if ((value.vt & 0x0FFF) != VT_I4 || (value.vt & VT_ARRAY)) return false;
    return !(value.vt & VT_BYREF) || value.plVal;
  }
  // The curves go into an array of objects (by value or by reference).
  static bool ValidCurvesOutput(const VARIANT& value) {
    if (!(value.vt & VT_ARRAY) || (value.vt & 0x0FFF) != VT_DISPATCH) return false;
    return !(value.vt & VT_BYREF) || value.pparray;
  }
};
ZQ_OBJECT_MAP_ENTRY(CDProfile)
