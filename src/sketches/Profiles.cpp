// The profiles of a profile set (CDProfiles): counted and indexed by number
// among the visible profiles only; adding one opens the "Transparent"
// operation that the new profile keeps until it finishes.
#include <utility>

#include "host/partmodelling.h"
#include "idl/sketches.h"
#include "idl/sketches_face.h"
#include "internal/sketches.h"
#include "framework/blocks/Persist.h"
#include "sketches/ProfileOps.h"
#include "sketches/SketchMembers.h"

namespace {

constexpr char kProfilesPath[] = ".\\src\\Cdprofls";

// Whether a profile of the collection is hidden (it answers the marker).
bool IsHidden(IUnknown* profile) {
  ComPtr<IUnknown> marker;
  return SUCCEEDED(profile->QueryInterface(IID_IHiddenProfile, marker.put_void())) && marker;
}

// Walks the host's profiles in order and stops at the visible one whose
// position among the visible ones is `wanted` (0: walks them all). Gives
// the number of visible profiles seen and the one stopped at.
HRESULT WalkVisible(IProfilesInternal* profiles, LONG wanted, LONG* visible, ComPtr<IUnknown>* found) {
  *visible = 0;
  LONG count = 0;
  RETURN_IF_FAILED(profiles->GetCount(&count));
  for (LONG i = 1; i <= count; ++i) {
    VARIANT index;
    index.vt = VT_I4;
    index.lVal = i;
    ComPtr<IUnknown> profile;
    RETURN_IF_FAILED(DropIfFailed(profiles->GetItem(index, profile.put()), profile));
    if (!profile || IsHidden(profile.Get())) continue;
    if (++*visible == wanted) {
      *found = std::move(profile);
      return S_OK;
    }
  }
  return S_OK;
}

}  // namespace

namespace {

constexpr SourceFile kCdproflsWorkers{kProfilesPath, nullptr};
constexpr Worker kMirrorTest{&kCdproflsWorkers, "DoesProfileOrSetBelongToMirrorSketch"};

// Bit 0x20 of the flag word of the object's profile set, every failure
// reported.
HRESULT MirrorBit(IUnknown* object, bool* mirror) {
  ComPtr<IUnknown> profileSet;
  ComPtr<IProfilesInternal> profiles;
  if (SUCCEEDED(object->QueryInterface(IID_IProfilesInternal, profiles.put_void())) && profiles) {
    HRESULT hr = DropIfFailed(profiles->GetParent(profileSet.put()), profileSet);
    RETURN_IF_FAILED_AT(kMirrorTest.At(655), Delivered(hr, profileSet.Get()));
  } else {
    profileSet = object;
  }
  ComPtr<ISketchFlags> flags;
  if (FAILED(profileSet->QueryInterface(IID_ISketchFlags, flags.put_void())) || !flags) {
    const HRESULT hr =
        DropIfFailed(host::FindObjectInterface(profileSet.Get(), IID_ISketchFlags, flags.put_void()), flags);
    RETURN_IF_FAILED_AT(kMirrorTest.At(665), Delivered(hr, flags.Get()));
  }
  LONG word = 0;
  RETURN_IF_FAILED_AT(kMirrorTest.At(669), flags->GetFlags(&word));
  *mirror = (word & 0x20) != 0;
  return S_OK;
}

}  // namespace

// Whether the object (a profiles collection, or a profile set) belongs to a
// mirror sketch: bit 0x20 of its profile set's flag word. Every failure
// answers false, reported.
bool DoesProfileOrSetBelongToMirrorSketch(IUnknown* object) {
  bool mirror = false;
  return object && SUCCEEDED(MirrorBit(object, &mirror)) && mirror;
}

class CDProfiles : public AutomationObject<CDProfiles, IProfilesAuto, SketchCollectionMembers> {
 public:
  static constexpr SourceFile kSource = SourceOf<IProfilesAuto>(kProfilesPath);
  static constexpr int kApplicationLine = 91;

  // A name goes to the host as the client gave it (hidden profiles
  // included); anything that converts to a number is a position from 1
  // among the visible profiles. No profile there is E_FAIL; a null output
  // E_POINTER.
  STDMETHODIMP Item(VARIANT index, IDispatch** ppItem) override {
    if (!ppItem) return E_POINTER;
    *ppItem = nullptr;
    ComPtr<IProfilesInternal> profiles;
    RETURN_IF_FAILED(QueryInternal(&profiles));
    Variant copy;
    RETURN_IF_FAILED_AT(ZQ_SITE(254), VariantCopyInd(&copy, &index));
    ComPtr<IUnknown> item;
    if (copy.vt == VT_BSTR || FAILED(VariantChangeType(&copy, &index, 0, VT_I4))) {
      RETURN_IF_FAILED(DropIfFailed(profiles->GetItem(index, item.put()), item));
    } else {
      LONG visible = 0;
      RETURN_IF_FAILED(WalkVisible(profiles.Get(), copy.lVal, &visible, &item));
    }
    if (!item) return E_FAIL;
    return ReturnNewObject(item.Get(), ppItem, ZQ_SITE(0));
  }

  // The number of visible profiles.
  STDMETHODIMP get_Count(LONG* pCount) override {
    if (!pCount) return E_INVALIDARG;
    ComPtr<IProfilesInternal> profiles;
    RETURN_IF_FAILED(QueryInternal(&profiles));
    LONG visible = 0;
    ComPtr<IUnknown> none;
    RETURN_IF_FAILED(WalkVisible(profiles.Get(), 0, &visible, &none));
    *pCount = visible;
    return S_OK;
  }

  STDMETHODIMP PassValue8(LONG_PTR value) override { return Forward(&IProfilesInternal::PassValue8, value); }
  STDMETHODIMP PassValue9(LONG_PTR value) override { return Forward(&IProfilesInternal::PassValue9, value); }
  STDMETHODIMP PassValue10(LONG_PTR value) override { return Forward(&IProfilesInternal::PassValue10, value); }
  STDMETHODIMP PassValue11(LONG_PTR value) override { return Forward(&IProfilesInternal::PassValue11, value); }
  STDMETHODIMP PassValue12(LONG_PTR value) override { return Forward(&IProfilesInternal::PassValue12, value); }
  STDMETHODIMP PassValue13(LONG_PTR value) override { return Forward(&IProfilesInternal::PassValue13, value); }

  // A new profile drawn on the placement object, never in a mirror sketch,
  // handed back as every Add does (no profile: E_POINTER). The "Transparent"
  // operation opened on the placement object's document is kept for the new
  // profile, whose finishing member closes it; when the profile cannot be
  // handed out the operation is closed here.
  STDMETHODIMP Add(IDispatch* placement, IDispatch** ppProfile) override {
    if (!ppProfile) return E_INVALIDARG;
    IUnknown* outer = nullptr;
    RETURN_IF_FAILED(GetControllingUnknown(&outer));
    if (DoesProfileOrSetBelongToMirrorSketch(outer)) return ReportFailure(E_INVALIDARG, ZQ_SITE(592));
    ComPtr<IProfilesInternal> profiles;
    RETURN_IF_FAILED(QueryInternal(&profiles));
    if (!placement) return E_FAIL;
    ComPtr<IUnknown> object;
    RETURN_IF_FAILED(QueryNonNull(placement, &object));
    NamedOperation transparent = NamedOperation::Open(object.Get(), u"Transparent");
    ComPtr<IUnknown> profile;
    RETURN_IF_FAILED(DropIfFailed(profiles->AddProfile(object.Get(), profile.put()), profile));
    RETURN_IF_FAILED(ReturnNewObject(profile.Get(), ppProfile, ZQ_SITE(0)));
    ComPtr<IUnknown> identity;
    if (transparent.IsOpen() && SUCCEEDED(QueryNonNull(profile.Get(), &identity)))
      kept_operations::Keep(identity.Get(), transparent);
    return S_OK;
  }
};
ZQ_OBJECT_MAP_ENTRY(CDProfiles)
