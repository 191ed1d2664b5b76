// A copy surface (CDCopySurface): a construction feature copying faces (given
// as references, bodies or features) into a surface. The members of the
// newer construction-feature layout, the copied faces (stored as one
// reference over the whole selection), two on/off options and the
// related-object list.
#include "framework/AutomationUtilities.h"
#include "framework/ReferenceProxies.h"
#include "framework/blocks/ConstructionMembers.h"
#include "framework/blocks/FeatureMembers.h"
#include "framework/blocks/ReferenceBracket.h"
#include "framework/blocks/SettingsTable.h"
#include "host/aututil.h"
#include "idl/moresurfaces.h"
#include "idl/moresurfaces_face.h"
#include "internal/moresurfaces.h"
#include "surfaces/CalvaneLayout.h"
#include "surfaces/CopySurfaceProxy.h"

namespace {

// The options: set is 1 for the client, 167 (the first) or 168 (the second)
// for the host; not set is 2 and 44. Any other client value writes 44, any
// other host value reads 2.
constexpr auto kFirstCopyOption = setting::Codes({{1, 167}, {2, 44}});
constexpr auto kSecondCopyOption = setting::Codes({{1, 168}, {2, 44}});
constexpr setting::Unknown kReadsNotSet = setting::Default(2);
constexpr setting::Unknown kWritesNotSet = setting::Default(44);

}  // namespace

class CDCopySurface
    : public AutomationObject<CDCopySurface, ICopySurfaceAuto, FeatureMembers, ConstructionMembers, SettingsMembers> {
  using S = ICopySurfaceInternal;

 public:
  using Internal = ICopySurfaceInternal;
  static constexpr SourceFile kSource = SourceOf<ICopySurfaceAuto>(".\\src\\CopySurface");
  static constexpr const FeatureOptions& kFeature = kCalvaneLayoutFeature;

  // The stored references, each as the IDispatch of what it references, in a
  // new array that replaces (and destroys) the one *ppFaces held; count and
  // array are written on success only. Nothing is reported.
  STDMETHODIMP GetFaces(LONG* pCount, SAFEARRAY** ppFaces) override {
    if (!pCount || !ppFaces) return E_INVALIDARG;
    ComPtr<ICopySurfaceInternal> surface;
    RETURN_IF_FAILED(QueryInternal(&surface));
    LONG count = 0;
    RETURN_IF_FAILED(surface->GetReferences(&count, nullptr));
    if (count < 0) return E_UNEXPECTED;
    OwnedList references(static_cast<std::size_t>(count));
    if (count > 0) {
      LONG filled = count;
      RETURN_IF_FAILED(surface->GetReferences(&filled, references.data()));
    }
    OwnedInterfaces<IDispatch> faces(static_cast<std::size_t>(count));
    for (LONG i = 0; i < count; ++i)
      RETURN_IF_FAILED(GetDispatchFromProxy(references[static_cast<std::size_t>(i)], &faces[static_cast<std::size_t>(i)]));
    SafeArrayPtr made;
    RETURN_IF_FAILED(PutValuesInSafeArray(count, faces.data(), made.put()));
    if (*ppFaces) SafeArrayDestroy(*ppFaces);
    *ppFaces = made.Detach();
    *pCount = count;
    return S_OK;
  }

  // Replaces the copied faces by the one reference the selection makes
  // (count 0: none), reset first and transmigrated after a successful write
  // inside the reference-setting sequence. The count and array are checked
  // before anything is read; a selection of which no reference can be made is
  // refused, nothing changed. Only a failure to make the reference is reported.
  STDMETHODIMP SetFaces(LONG count, SAFEARRAY** ppFaces) override {
    if (!ppFaces) return E_INVALIDARG;
    if (count != 0) RETURN_IF_FAILED(CheckClientArray(count, *ppFaces, ClientElements::Objects));
    IUnknown* outer = nullptr;
    RETURN_IF_FAILED(GetControllingUnknown(&outer));
    ComPtr<ICopySurfaceInternal> surface;
    RETURN_IF_FAILED(QueryInternal(&surface));
    OwnedList references;
    if (count != 0) {
      UnpackedArray unpacked(VT_DISPATCH, count);
      RETURN_IF_FAILED(unpacked.Unpack(*ppFaces));
      OwnedList selection;
      for (LONG i = 0; i < count; ++i) {
        ComPtr<IUnknown> identity;
        RETURN_IF_FAILED(IdentityOf(unpacked.Object(i), &identity, ReportSite{}));
        RETURN_IF_FAILED(selection.get()->Add(identity.Get()));
        identity.Detach();
      }
      ComPtr<IUnknown> proxy;
      RETURN_IF_FAILED_AT(ZQ_SITE(kUnstatedLine), CreateSingleProxyForCopySurface(selection.get(), proxy.put()));
      // Nothing to copy from a selection that is not empty: the faces stay.
      if (!proxy) return E_INVALIDARG;
      RETURN_IF_FAILED(references.get()->Add(proxy.Get()));
      proxy.Detach();
    }
    const LONG stored = static_cast<LONG>(references.size());
    RETURN_IF_FAILED(TXResetOrTransmigrateProxy(stored, references.data(), 1));
    ReferenceReplacementBracket bracket(outer);
    HRESULT hr = surface->SetReferences(stored, references.data());
    if (SUCCEEDED(hr)) hr = TXResetOrTransmigrateProxy(stored, references.data(), 0);
    return hr;
  }

  // The options, one host slot for both: each passes its value by address,
  // the other's null.
  static constexpr auto kSettings = SettingsTable(
      setting::Coded(30, &S::GetOptions, &S::SetOptions, kFirstCopyOption, kReadsNotSet, kWritesNotSet).At(0),
      setting::Coded(32, &S::GetOptions, &S::SetOptions, kSecondCopyOption, kReadsNotSet, kWritesNotSet).At(1));
};
ZQ_OBJECT_MAP_ENTRY(CDCopySurface)
