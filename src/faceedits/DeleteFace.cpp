// The delete face (CDDeleteFace): a direct edit that removes faces from a
// body. The delete items' common feature members, the reference over the
// faces it deletes and its type (1 or 2 here, 169 or 44 in the host).
#include "faceedits/DeleteShared.h"
#include "framework/ReferenceProxies.h"
#include "framework/blocks/ReferenceBracket.h"
#include "framework/blocks/SettingsTable.h"
#include "idl/faceedits.h"
#include "idl/faceedits_face.h"
#include "internal/faceedits.h"

namespace {

// The delete types: 1 is the host's 169, anything else its 44; the host's
// 169 reads as 1, anything else as 2.
constexpr LONG kDeleteFaceTypeFaces = 1;
constexpr LONG kDeleteFaceTypeOther = 2;
constexpr LONG kDeleteFaceHostFaces = 169;
constexpr LONG kDeleteFaceHostOther = 44;

}  // namespace

class CDDeleteFace : public AutomationObject<CDDeleteFace, IDeleteFaceAuto, FeatureMembers, SettingsMembers> {
 public:
  static constexpr FeatureOptions kFeature = kDeleteItemFeature;
  // The type: 1 (faces) or 2 here, 169 or 44 in the host; any other host
  // code reads as 2, any other value is written as 44.
  static constexpr auto kSettings = SettingsTable(setting::Coded(
      25, &IDeleteFaceInternal::GetDeleteType, &IDeleteFaceInternal::SetDeleteType,
      setting::Codes({{kDeleteFaceTypeFaces, kDeleteFaceHostFaces}, {kDeleteFaceTypeOther, kDeleteFaceHostOther}}),
      setting::Default(kDeleteFaceTypeOther), setting::Default(kDeleteFaceHostOther)));

  // The faces' automation object; a feature without a faces reference gives
  // null with success.
  STDMETHODIMP get_FacesToDelete(IDispatch** ppFaces) override {
    if (!ppFaces) return E_INVALIDARG;
    *ppFaces = nullptr;
    ComPtr<IDeleteFaceInternal> feature;
    RETURN_IF_FAILED(QueryInternal(&feature));
    ComPtr<IUnknown> reference;
    RETURN_IF_FAILED(DropIfFailed(feature->GetFacesReference(reference.put()), reference));
    if (!reference) return S_OK;
    return GetDispatchFromProxy(reference.Get(), ppFaces);
  }

  // The client's own host object becomes the faces reference: reset (its
  // result not looked at), stored inside the reference-setting sequence and
  // transmigrated whatever the store answered; the store's failure is the
  // result, else the transmigration's. Nothing is reported.
  STDMETHODIMP put_FacesToDelete(IDispatch* faces) override {
    HostObject reference(faces);
    RETURN_IF_FAILED(reference.Check());
    ComPtr<IDeleteFaceInternal> feature;
    RETURN_IF_FAILED(QueryInternal(&feature));
    RETURN_IF_FAILED(reference.Resolve());
    IUnknown* proxy = reference.Pass();
    TXResetOrTransmigrateProxy(1, &proxy, 1);
    ReferenceReplacementBracket bracket(OuterUnknown());
    const HRESULT changed = feature->SetFacesReference(proxy);
    const HRESULT migrated = TXResetOrTransmigrateProxy(1, &proxy, 0);
    return FAILED(changed) ? changed : migrated;
  }
};
ZQ_OBJECT_MAP_ENTRY(CDDeleteFace)
