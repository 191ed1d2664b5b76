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
#include "idl/surfaces.h"
#include "idl/surfaces_face.h"
#include "internal/surfaces.h"
#include "surfaces/CalvaneLayout.h"
#include "surfaces/CopySurfaceProxy.h"
#include "surfaces/SurfaceEdits.h"

namespace {

// Any other client value writes 44, any other host value reads 2 (off).
constexpr setting::Unknown kReadsNotSet = setting::Default(2);
constexpr setting::Unknown kWritesNotSet = setting::Default(kCopyOptionOff);

}  // namespace

class CDCopySurface
    : public AutomationObject<CDCopySurface, ICopySurfaceAuto, FeatureMembers, ConstructionMembers, SettingsMembers> {
  using S = ICopySurfaceInternal;

 public:
  static constexpr const FeatureOptions& kFeature = kCalvaneLayoutFeature;

  // The stored references, each as the IDispatch of what it references, in a
  // new array that replaces (and destroys) the one *ppFaces held; count and
  // array are written on success only. Nothing is reported.
  STDMETHODIMP GetFaces(LONG* pCount, SAFEARRAY** ppFaces) override {
    if (!pCount || !ppFaces) return E_INVALIDARG;
    ComPtr<ICopySurfaceInternal> surface;
    RETURN_IF_FAILED(QueryInternal(&surface));
    OwnedList references;
    RETURN_IF_FAILED(ReadCountedReferences(surface.Get(), &ICopySurfaceInternal::GetReferences, &references));
    return HandOutReferences(static_cast<LONG>(references.size()), references.data(), pCount, ppFaces);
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
      ComPtr<IUnknown> proxy;
      RETURN_IF_FAILED(CopySurfaceReferenceOf(count, reinterpret_cast<IUnknown* const*>(unpacked.data()),
                                              proxy.put(), ZQ_SITE(kUnstatedLine)));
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
