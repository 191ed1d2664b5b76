// The sketches of a part document (CDSketchs): listed, added, and built by
// tearing two-dimensional elements off into a new sketch's profile.
#include <utility>

#include "framework/AutomationUtilities.h"
#include "framework/ReferenceProxies.h"
#include "host/aututil.h"
#include "host/fwautomation.h"
#include "base/jplex.h"
#include "host/partmodelling.h"
#include "idl/sketches.h"
#include "idl/sketches_face.h"
#include "internal/documents.h"
#include "internal/sketches.h"
#include "sketches/SketchMembers.h"

namespace {

constexpr char kSketchsPath[] = ".\\src\\Cdsketcs";

// The flag word's bit of sketches made by the collection.
constexpr LONG kMadeByCollection = 0x1;

}  // namespace

// A new sketch in the sketches collection of the part document the object
// belongs to, marked as made by the collection: its profiles collection and
// the sketch itself, each with one reference for the caller.
HRESULT CreateSketchForTearOff(IUnknown* object, IUnknown** ppProfiles, IUnknown** ppSketch) {
  if (!object || !ppProfiles || !ppSketch) return E_INVALIDARG;
  ComPtr<IPartDocumentInternal> document;
  HRESULT hr = DropIfFailed(host::GetParentObject(object, IID_IPartDocumentInternal, document.put_void()), document);
  if (SUCCEEDED(hr) && !document) hr = E_POINTER;
  RETURN_IF_FAILED(hr);
  ComPtr<ISketchsInternal> sketches;
  RETURN_IF_FAILED(FetchAs(document.Get(), &IPartDocumentInternal::GetSketches, &sketches));
  ComPtr<IUnknown> sketch;
  RETURN_IF_FAILED(DropIfFailed(sketches->AddSketch(sketch.put()), sketch));
  if (!sketch) return E_POINTER;
  ComPtr<ISketchFlags> flags;
  if (FAILED(sketch->QueryInterface(IID_ISketchFlags, flags.put_void())) || !flags) return E_FAIL;
  RETURN_IF_FAILED(flags->SetFlags(kMadeByCollection, 1));
  RETURN_IF_FAILED(sketch->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(ppSketch)));
  return DropIfFailed(host::GetSketchProfiles(sketch.Get(), ppProfiles), *ppProfiles);
}

// A new profile in the profiles collection, drawn on the object (as the
// collection's Add makes one, without its operation), into which the
// elements behind the proxy are torn off in the mode. Whatever the host
// lists on the way is discarded.
HRESULT TearOffElementsIntoProfile(IUnknown* profilesCollection, IUnknown* object, IUnknown* proxy, LONG mode) {
  if (!profilesCollection) return E_FAIL;
  ComPtr<IProfilesInternal> profiles;
  if (FAILED(profilesCollection->QueryInterface(IID_IProfilesInternal, profiles.put_void())) || !profiles)
    return E_FAIL;
  ComPtr<IUnknown> profile;
  if (FAILED(DropIfFailed(profiles->AddProfile(object, profile.put()), profile)) || !profile) return E_FAIL;
  ComPtr<IProfileTearOff> tearOff;
  if (FAILED(profile->QueryInterface(IID_IProfileTearOff, tearOff.put_void())) || !tearOff) return E_FAIL;
  JPtrList discarded(10);
  return tearOff->TearOff(mode, proxy, &discarded, 0);
}

class CDSketchs
    : public AutomationObject<CDSketchs, ISketchsAuto, SketchCollectionMembers, SketchListMembers> {
 public:
  static constexpr SourceFile kSource = SourceOf<ISketchsAuto>(kSketchsPath);
  static constexpr int kApplicationLine = 87;
  static constexpr LONG kNewSketchBits = kMadeByCollection;

  // A new sketch from two objects, handed back as every Add does.
  STDMETHODIMP AddFromObjects(IDispatch* first, IDispatch* second, IDispatch** ppSketch) override {
    return GetDispatch(&ISketchsInternal::AddSketchFromObjects, ppSketch, ZQ_ON_SUCCESS(0), Identity(first),
                       Identity(second));
  }

  // A new sketch of the placement object's part document whose profile takes
  // the elements torn off: mode 128 when the first flag is set, else 256
  // when the second is, else 512. The collection itself is not asked.
  STDMETHODIMP AddByTearOff(SAFEARRAY** ppElements, IDispatch* placement, VARIANT_BOOL useMode128,
                            VARIANT_BOOL useMode256, IDispatch** ppSketch) override {
    if (!ppElements || !*ppElements || !placement || !ppSketch) return E_INVALIDARG;
    const LONG mode = useMode128 != 0 ? 128 : useMode256 != 0 ? 256 : 512;
    LONG lower = 0, upper = 0;
    RETURN_IF_FAILED(SafeArrayGetLBound(*ppElements, 1, &lower));
    RETURN_IF_FAILED(SafeArrayGetUBound(*ppElements, 1, &upper));
    const long long span = static_cast<long long>(upper) - lower + 1;
    if (span < 0 || span > 0x7FFFFFFF) return E_INVALIDARG;
    const LONG count = static_cast<LONG>(span);
    RETURN_IF_FAILED(CheckClientArray(count, *ppElements, ClientElements::Objects));

    OwnedInterfaces<IDispatch> elements(static_cast<std::size_t>(count));
    OwnedInterfaces<IUnknown> proxies(static_cast<std::size_t>(count));
    RETURN_IF_FAILED(DropIfFailed(GetValuesFromSafeArray(*ppElements, count, elements.data()), elements));
    for (std::size_t i = 0; i < elements.size(); ++i) {
      if (!elements[i]) return E_INVALIDARG;
      RETURN_IF_FAILED(DropIfFailed(host::GetInternalObjectFromDispatch(elements[i], &proxies[i]), proxies[i]));
    }
    ComPtr<IUnknown> proxy;
    // The multi-proxy is made of the host objects; it asks them only for
    // IUnknown's interfaces.
    if (count != 0)
      RETURN_IF_FAILED_AT(ZQ_SITE(512),
                          API_CreateMultiProxy(count, reinterpret_cast<IDispatch**>(proxies.data()), proxy.put()));
    ComPtr<IUnknown> object;
    RETURN_IF_FAILED(QueryNonNull(placement, &object));
    ComPtr<IUnknown> profiles, sketch;
    RETURN_IF_FAILED_AT(ZQ_SITE(521), CreateSketchForTearOff(object.Get(), profiles.put(), sketch.put()));
    RETURN_IF_FAILED_AT(ZQ_SITE(524), TearOffElementsIntoProfile(profiles.Get(), object.Get(), proxy.Get(), mode));
    if (!sketch) {
      *ppSketch = nullptr;
      return S_OK;
    }
    host::RefreshProfileDisplay(nullptr, object.Get(), nullptr, 0);
    host::UpdateProfileSet(sketch.Get());
    return ReturnNewObject(sketch.Get(), ppSketch, ZQ_SITE(0));
  }
};
ZQ_OBJECT_MAP_ENTRY(CDSketchs)
