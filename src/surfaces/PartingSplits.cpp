// Parting splits (CDPartingSplit, CDPartingSplits): construction features
// that split faces of the part along a parting plane. The item carries the
// newer construction-feature layout, its faces and its plane (both replaced
// inside the reference-setting sequence), the association, the style and the
// related-object list; the collection adds a new split.
#include "framework/AutomationUtilities.h"
#include "framework/CollectionMembers.h"
#include "framework/ReferenceProxies.h"
#include "framework/blocks/ConstructionMembers.h"
#include "framework/blocks/FeatureMembers.h"
#include "framework/blocks/ReferenceBracket.h"
#include "framework/blocks/ReferenceEdit.h"
#include "host/fwautomation.h"
#include "host/partmodelling.h"
#include "idl/surfaces.h"
#include "idl/surfaces_face.h"
#include "internal/surfaces.h"
#include "surfaces/CalvaneLayout.h"
#include "surfaces/SurfaceEdits.h"

namespace {

// The split class whose faces must not pass the host's parting-face test;
// every other split's faces must.
constexpr GUID kPartingSplitUntestedClass = {
    0x7EA7A380, 0x8DE4, 0x11D1, {0xA2, 0x4E, 0x08, 0x00, 0x36, 0x2B, 0xDC, 0x02}};

// The host objects behind the client's faces, in the host's list form.
class PartingFaceList : public ClientHostObjectList {
 public:
  using ClientHostObjectList::ClientHostObjectList;
  JUnknownList* Pass() { return list_.get(); }
};

}  // namespace

class CDPartingSplit
    : public AutomationObject<CDPartingSplit, IPartingSplitAuto, FeatureMembers, ConstructionMembers> {
 public:
  static constexpr const FeatureOptions& kFeature = kCalvaneLayoutFeature;

  // The split's faces as automation objects; the count written with the
  // array. Null outputs are reported.
  STDMETHODIMP GetPartingFaces(LONG* pCount, SAFEARRAY** ppFaces) override {
    if (!pCount || !ppFaces) return ReportFailure(E_INVALIDARG, ZQ_SITE(kUnstatedLine));
    ComPtr<IPartingSplitInternal> split;
    RETURN_IF_FAILED(QueryInternal(&split));
    OwnedList faces;
    RETURN_IF_FAILED(DropIfFailed(split->GetFaces(faces.get()), faces));
    return HandOutReferences(static_cast<LONG>(faces.size()), faces.data(), pCount, ppFaces);
  }

  // Replaces the faces: each face's host object must pass the host's
  // parting-face test as the split's class asks (a face that fails it
  // refuses the whole list, reported, nothing changed); then the reference
  // edit: the new faces reset (a failure not looked at), written inside the
  // reference-setting sequence and transmigrated (a failure takes the place
  // of the write's success), nothing of it reported. An unpacking that yields
  // no array is E_FAIL, nothing changed.
  STDMETHODIMP SetPartingFaces(LONG count, SAFEARRAY** ppFaces) override {
    const ReportSite site = ZQ_SITE(kUnstatedLine);
    if (count == 0 || !ppFaces) return ReportFailure(E_INVALIDARG, site);
    RETURN_IF_FAILED_AT(site, CheckClientArray(count, *ppFaces, ClientElements::Objects));
    IUnknown* outer = nullptr;
    RETURN_IF_FAILED(GetControllingUnknown(&outer));
    ComPtr<IClassIdSource> classSource;
    RETURN_IF_FAILED_AT(site, QueryNonNull(outer, &classSource));
    GUID splitClass = GUID_NULL;
    RETURN_IF_FAILED_AT(site, classSource->GetClassId(&splitClass));
    const bool untested = IsEqualGUID(splitClass, kPartingSplitUntestedClass);
    UnpackedArray unpacked(VT_DISPATCH, count, E_FAIL);
    RETURN_IF_FAILED(unpacked.Unpack(*ppFaces));
    OwnedList faces;
    for (LONG i = 0; i < count; ++i) {
      ComPtr<IUnknown> face;
      const HRESULT converted = DropIfFailed(
          host::GetInternalObjectFromDispatch(static_cast<IDispatch*>(unpacked.Object(i)), face.put()), face);
      RETURN_IF_FAILED(Delivered(converted, face.Get()));
      const bool passes = host::TestPartingFace(face.Get(), 0) != 0;
      if (passes == untested) return ReportFailure(E_INVALIDARG, site);
      RETURN_IF_FAILED(faces.get()->Add(face.Get()));
      face.Detach();
    }
    ComPtr<IPartingSplitInternal> split;
    RETURN_IF_FAILED(QueryInternal(&split));
    return EditReferences(outer,
                          {.count = static_cast<LONG>(faces.size()),
                           .references = faces.data(),
                           .failedReset = FailedReset::Ignored},
                          [&] { return split->SetFaces(faces.get()); }, ReportSite{});
  }

  STDMETHODIMP get_PartingPlane(IDispatch** ppPlane) override {
    if (!ppPlane) return ReportFailure(E_INVALIDARG, ZQ_SITE(kUnstatedLine));
    return GetDispatch(&IPartingSplitInternal::GetPlane, ppPlane, ZQ_DIRECT(0));
  }

  // Replaces the plane inside the reference-setting sequence; a null plane is
  // refused, reported, before it opens.
  STDMETHODIMP put_PartingPlane(IDispatch* plane) override {
    IUnknown* outer = nullptr;
    RETURN_IF_FAILED(GetControllingUnknown(&outer));
    if (!plane) return ReportFailure(E_INVALIDARG, ZQ_SITE(kUnstatedLine));
    ReferenceReplacementBracket bracket(outer);
    return Forward(&IPartingSplitInternal::SetPlane, Identity(plane));
  }
};
ZQ_OBJECT_MAP_ENTRY(CDPartingSplit)

class CDPartingSplits : public AutomationObject<CDPartingSplits, IPartingSplitsAuto, CollectionMembers> {
 public:
  static constexpr CollectionOptions kCollection = kFallbackCollection;

  // The plane and the host objects behind at least one face; the argument
  // checks and the new split's failed query are reported.
  STDMETHODIMP AddPartingSplit(IDispatch* plane, LONG count, SAFEARRAY** ppFaces, IDispatch** ppSplit) override {
    return AddNew(&IPartingSplitsInternal::Add, ppSplit,
                  ZQ_NEW(kUnstatedLine).Reporting(AddReports::ChecksAndNewObject), Identity(plane),
                  PartingFaceList(count, ppFaces, {.least = 1}));
  }
};
ZQ_OBJECT_MAP_ENTRY(CDPartingSplits)
