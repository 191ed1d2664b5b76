// A copied construction (CDCopyConstruction): the common feature members in
// the construction form, members of its own host interface (source file,
// plane, coordinate system, values handed through), the members it shares
// with the copied part, and the body selection, kept by the feature's
// reference to its source part: which kinds of bodies are included, which
// bodies are listed, whether colours are copied. The body-selection members
// report at every level, the workers under their own names (".\src\Cdcpycst").
#include <utility>
#include <vector>

#include "curves/BodySelection.h"
#include "framework/ReferenceProxies.h"
#include "framework/blocks/ConstructionMembers.h"
#include "framework/blocks/CopiedPartMembers.h"
#include "framework/blocks/OpenDocuments.h"
#include "host/aututil.h"
#include "host/docengine.h"
#include "host/partfile.h"
#include "host/partmodelling.h"
#include "host/partmoniker.h"
#include "idl/curves.h"
#include "idl/curves_face.h"
#include "internal/curves.h"
#include "internal/sectionrecords.h"

namespace {

using curves::kConstructionBodies;
using curves::kDesignBody;

constexpr SourceFile kCdcpycst{".\\src\\Cdcpycst", nullptr};
constexpr Worker kReferenceObject{&kCdcpycst, "GetPartReferenceObject"};
constexpr Worker kGetSet{&kCdcpycst, "GetSetProperty"};
constexpr Worker kBodyInformation{&kCdcpycst, "GetBodyInformation"};
constexpr Worker kBodyObject{&kCdcpycst, "CreateBodyObject"};

// The relation of a copied construction to its part reference.
constexpr LONG kPartReferenceRelation = 113;

using PartReference = ComPtr<IPartReferenceInternal>;

// The one object related to the feature as its part reference. A failure of
// the list is returned (what the failed listing left is neither read nor
// given back); no list, an empty one or several objects is E_FAIL, reported
// (nothing is asked of a part reference then).
HRESULT GetPartReferenceObject(IUnknown* outer, PartReference* reference) {
  const ReportSite site = kReferenceObject.At(kUnstatedLine);
  SectionRecord* records = nullptr;
  LONG count = 0;
  const HRESULT hr = DropIfFailed(
      host::GetFeatureSections(outer, kPartReferenceRelation, &records, nullptr, &count, nullptr, nullptr), records);
  IUnknown* object = SUCCEEDED(hr) && records && count == 1 ? records[0].object : nullptr;
  HRESULT result = FAILED(hr) ? hr : object ? S_OK : ReportFailure(E_FAIL, site);
  if (object) {
    result = ReportIfFailed(object->QueryInterface(IID_IPartReferenceInternal, reference->put_void()), site);
    if (SUCCEEDED(result) && !*reference) result = ReportFailure(E_POINTER, site);
  }
  if (records) host::FreeFeatureSections(&records, &count);
  return result;
}

// Whether the bit is included; the design body also counts as included when
// neither a construction-body bit nor a listed body is.
HRESULT ReadIncluded(IPartReferenceInternal* reference, LONG bit, VARIANT_BOOL* value) {
  const ReportSite site = kGetSet.At(kUnstatedLine);
  LONG included = 0;
  RETURN_IF_FAILED_AT(site, reference->GetIncludeBits(bit, &included));
  if (bit == kDesignBody && included == 0) {
    LONG construction = 0;
    TAG_LIST listed;
    RETURN_IF_FAILED_AT(site, reference->GetIncludeBits(kConstructionBodies, &construction));
    RETURN_IF_FAILED_AT(site, reference->GetBodies(&listed));
    included = construction == 0 && listed.Count() == 0;
  }
  *value = included ? VARIANT_TRUE : VARIANT_FALSE;
  return S_OK;
}

// Reads or writes one include bit of the feature's part reference (a write
// hands the caller's value on unchanged).
HRESULT GetSetProperty(bool write, IUnknown* outer, LONG bit, VARIANT_BOOL* value) {
  const ReportSite site = kGetSet.At(kUnstatedLine);
  PartReference reference;
  RETURN_IF_FAILED_AT(site, GetPartReferenceObject(outer, &reference));
  const auto steps = [&]() -> HRESULT {
    LONG included = 0;
    RETURN_IF_FAILED_AT(site, reference->GetIncludeBits(bit, &included));
    if (write) return ReportIfFailed(reference->SetIncludeBits(bit, *value), site);
    return ReadIncluded(reference.Get(), bit, value);
  };
  return ReportIfFailed(steps(), site);
}

// The host object of the body of a persistent identifier in the source.
HRESULT CreateBodyObject(IUnknown* source, LONG id, IUnknown** body) {
  const ReportSite site = kBodyObject.At(kUnstatedLine);
  OwnedMoniker moniker;
  RETURN_IF_FAILED_AT(site, DropIfFailed(host::CreateBodyMoniker(id, moniker.put()), moniker));
  ComPtr<IReferenceBinding> binding;
  RETURN_IF_FAILED_AT(site, source->QueryInterface(IID_IReferenceBinding, binding.put_void()));
  if (!binding) return ReportFailure(E_POINTER, site);
  ResolvedMonikerValues resolved;
  RETURN_IF_FAILED_AT(
      site, DropIfFailed(host::ResolveMoniker(moniker.Get(), &resolved.first, resolved.second.put()), resolved.second));
  ComPtr<IUnknown> reference;
  RETURN_IF_FAILED_AT(site, DropIfFailed(binding->MakeProxy(resolved.first, resolved.second.Get(), reference.put(), 0,
                                                            0, nullptr, nullptr, 0, 0, 1, 0),
                                         reference));
  if (!reference) return ReportFailure(E_POINTER, site);
  ComPtr<IMultiProxy> proxy;
  RETURN_IF_FAILED_AT(site, reference->QueryInterface(IID_IMultiProxy, proxy.put_void()));
  if (!proxy) return ReportFailure(E_POINTER, site);
  TAG_LIST tags;
  RETURN_IF_FAILED_AT(site, proxy->GetEntities(&tags, 0, 0));
  if (tags.Count() < 1) return ReportFailure(E_POINTER, site);
  ComPtr<ISurfaceSetSource> surfaceSet;
  RETURN_IF_FAILED_AT(
      site, DropIfFailed(host::GetParentObject(source, IID_ISurfaceSetSource, surfaceSet.put_void()), surfaceSet));
  if (!surfaceSet) return ReportFailure(E_POINTER, site);
  return DropIfFailed(surfaceSet->GetEntityObject(tags.At(0), IID_IUnknown, reinterpret_cast<void**>(body)), *body);
}

// The new array (or none) takes the place of the one the caller's in-out
// argument held, which is destroyed.
void ReplaceBodies(SAFEARRAY** ppBodies, SAFEARRAY* made) {
  const SafeArrayPtr replaced(std::exchange(*ppBodies, made));
}

// The listed bodies: their number, and, when the source document is open,
// their objects in a new array (else no array); the array the caller's
// argument held is destroyed when the count is written, and left as it was
// on failure.
HRESULT GetBodyInformation(IPartReferenceInternal* reference, LONG* pCount, SAFEARRAY** ppBodies) {
  const ReportSite site = kBodyInformation.At(kUnstatedLine);
  OLECHAR* path = nullptr;
  const HRESULT hr = DropIfFailed(reference->GetSourcePath(0, &path), path);
  struct FreePath {
    OLECHAR* text;
    ~FreePath() { CoTaskMemFree(text); }
  } freePath{path};
  RETURN_IF_FAILED_AT(site, hr);
  if (!path) return ReportFailure(E_POINTER, site);
  ComPtr<IUnknown> document;
  RETURN_IF_FAILED(FindOpenDocument(path, OpenDocumentMatch::ByFullName, &document, site));
  TAG_LIST ids;
  RETURN_IF_FAILED_AT(site, reference->GetBodies(&ids));
  if (!document) {
    ReplaceBodies(ppBodies, nullptr);
    *pCount = ids.Count();
    return S_OK;
  }
  ComPtr<IUnknown> source;
  RETURN_IF_FAILED_AT(
      site, DropIfFailed(host::GetDocumentSourceObject(document.Get(), IID_IUnknown, source.put_void()), source));
  if (!source) return ReportFailure(E_POINTER, site);
  std::vector<ComPtr<IDispatch>> bodies(static_cast<std::size_t>(ids.Count()));
  for (int i = 0; i < ids.Count(); ++i) {
    ComPtr<IUnknown> body;
    RETURN_IF_FAILED_AT(site, CreateBodyObject(source.Get(), ids.At(i), body.put()));
    if (!body) return ReportFailure(E_POINTER, site);
    RETURN_IF_FAILED_AT(site, body->QueryInterface(IID_IDispatch, bodies[static_cast<std::size_t>(i)].put_void()));
    if (!bodies[static_cast<std::size_t>(i)]) return ReportFailure(E_POINTER, site);
  }
  static_assert(sizeof(ComPtr<IDispatch>) == sizeof(IDispatch*));
  SafeArrayPtr made;
  RETURN_IF_FAILED_AT(site, DropIfFailed(PutValuesInSafeArray(ids.Count(),
                                                              reinterpret_cast<IDispatch* const*>(bodies.data()),
                                                              made.put()),
                                         made));
  ReplaceBodies(ppBodies, made.Detach());
  *pCount = ids.Count();
  return S_OK;
}

}  // namespace

class CDCopyConstruction : public AutomationObject<CDCopyConstruction, ICopyConstructionAuto, FeatureMembers,
                                                  ConstructionMembers, CopiedPartMembers> {
  using I = ICopyConstructionInternal;

 public:
  static constexpr const FeatureOptions& kFeature = kConstructionFeature;

  STDMETHODIMP get_SourceFile(BSTR* pPath) override { return Forward(&I::GetSourceFile, Output(pPath)); }
  STDMETHODIMP CopyConstructionEntrySix(LONG_PTR value) override {
    return Forward(&I::CopyConstructionEntrySix, value);
  }
  STDMETHODIMP get_Plane(IDispatch** ppPlane) override {
    return GetDispatch(&I::GetPlane, ppPlane, ZQ_ON_SUCCESS(kUnstatedLine));
  }
  STDMETHODIMP put_Plane(IDispatch* plane) override {
    return Forward(&I::SetPlane, Identity(plane, ZQ_SITE(kUnstatedLine)));
  }
  STDMETHODIMP CopyConstructionEntryNine(DOUBLE v1, DOUBLE v2, DOUBLE v3) override {
    return Forward(&I::CopyConstructionEntryNine, v1, v2, v3);
  }
  STDMETHODIMP CopyConstructionEntryTen(LONG_PTR v1, LONG_PTR v2, LONG_PTR v3) override {
    return Forward(&I::CopyConstructionEntryTen, v1, v2, v3);
  }
  STDMETHODIMP CopyConstructionEntryEleven(LONG_PTR value) override {
    return Forward(&I::CopyConstructionEntryEleven, value);
  }
  STDMETHODIMP CopyConstructionEntryTwelve(LONG_PTR value) override {
    return Forward(&I::CopyConstructionEntryTwelve, value);
  }
  STDMETHODIMP CopyConstructionEntryFourteen(IDispatch* object) override {
    return Forward(&I::CopyConstructionEntryFourteen, Identity(object));
  }
  STDMETHODIMP get_CoordinateSystem(IDispatch** ppCoordinateSystem) override {
    return GetDispatch(&I::GetCoordinateSystem, ppCoordinateSystem, ZQ_ON_SUCCESS(kUnstatedLine));
  }

  // The four include switches (the design-body rule included), then the
  // listed bodies; the first failure ends it, outputs written so far stay.
  STDMETHODIMP GetBodySelection(VARIANT_BOOL* pDesignBody, VARIANT_BOOL* pSolids, VARIANT_BOOL* pSurfaces,
                                VARIANT_BOOL* pCurves, LONG* pCount, SAFEARRAY** ppBodies) override {
    const ReportSite site = ZQ_SITE(kUnstatedLine);
    if (!pDesignBody || !pSolids || !pSurfaces || !pCurves || !pCount || !ppBodies) return E_INVALIDARG;
    PartReference reference;
    RETURN_IF_FAILED(OpenPartReference(&reference, site));
    const struct {
      LONG bit;
      VARIANT_BOOL* value;
    } reads[] = {{kDesignBody, pDesignBody},
                 {curves::kConstructionSolids, pSolids},
                 {curves::kConstructionSurfaces, pSurfaces},
                 {curves::kConstructionCurves, pCurves}};
    for (const auto& read : reads) RETURN_IF_FAILED_AT(site, ReadIncluded(reference.Get(), read.bit, read.value));
    return ReportIfFailed(GetBodyInformation(reference.Get(), pCount, ppBodies), site);
  }

  // Nothing gathered changes nothing; a selection that cannot be gathered is
  // returned, nothing changed. Otherwise the changes run in the document
  // engine's bracket, closed on every path; the first failing change ends
  // them.
  STDMETHODIMP SetBodySelection(VARIANT designBody, VARIANT solids, VARIANT surfaces, VARIANT curves,
                                VARIANT bodyCount, VARIANT bodies) override {
    const ReportSite site = ZQ_SITE(kUnstatedLine);
    RETURN_IF_FAILED(curves::CheckBodySelectionCount(bodyCount, bodies));
    PartReference reference;
    RETURN_IF_FAILED(OpenPartReference(&reference, site));
    curves::BodySelection selection;
    RETURN_IF_FAILED(
        curves::GetBodySelectionFromVariants(designBody, solids, surfaces, curves, bodyCount, bodies, &selection));
    if (!selection.Gathered()) return S_OK;
    RETURN_IF_FAILED_AT(site, host::OpenDocumentChange());
    const auto changes = [&]() -> HRESULT {
      if (selection.set) RETURN_IF_FAILED(reference->SetIncludeBits(selection.set, 1));
      if (selection.cleared) RETURN_IF_FAILED(reference->SetIncludeBits(selection.cleared, 0));
      if (selection.ids.Count()) return reference->SetBodies(&selection.ids);
      return selection.noBodies ? reference->ClearBodies() : S_OK;
    };
    const HRESULT hr = changes();
    host::CloseDocumentChange();
    RETURN_IF_FAILED_AT(site, hr);
    if (!host::IsChangeSettled(reference.Get())) host::EndInterfaceChange();
    return hr;
  }

  STDMETHODIMP get_IncludeDesignBody(VARIANT_BOOL* pInclude) override {
    return Include(false, kDesignBody, pInclude, ZQ_SITE(kUnstatedLine));
  }
  STDMETHODIMP put_IncludeDesignBody(VARIANT_BOOL include) override {
    return Include(true, kDesignBody, &include, ZQ_SITE(kUnstatedLine));
  }
  STDMETHODIMP get_IncludeConstructionSolidBodies(VARIANT_BOOL* pInclude) override {
    return Include(false, curves::kConstructionSolids, pInclude, ZQ_SITE(kUnstatedLine));
  }
  STDMETHODIMP put_IncludeConstructionSolidBodies(VARIANT_BOOL include) override {
    return Include(true, curves::kConstructionSolids, &include, ZQ_SITE(kUnstatedLine));
  }
  STDMETHODIMP get_IncludeConstructionSurfaceBodies(VARIANT_BOOL* pInclude) override {
    return Include(false, curves::kConstructionSurfaces, pInclude, ZQ_SITE(kUnstatedLine));
  }
  STDMETHODIMP put_IncludeConstructionSurfaceBodies(VARIANT_BOOL include) override {
    return Include(true, curves::kConstructionSurfaces, &include, ZQ_SITE(kUnstatedLine));
  }
  STDMETHODIMP get_IncludeConstructionCurveBodies(VARIANT_BOOL* pInclude) override {
    return Include(false, curves::kConstructionCurves, pInclude, ZQ_SITE(kUnstatedLine));
  }
  STDMETHODIMP put_IncludeConstructionCurveBodies(VARIANT_BOOL include) override {
    return Include(true, curves::kConstructionCurves, &include, ZQ_SITE(kUnstatedLine));
  }

  // The listed bodies; while the source document is not open, their number
  // and no array.
  STDMETHODIMP GetIncludeBodies(LONG* pCount, SAFEARRAY** ppBodies) override {
    const ReportSite site = ZQ_SITE(kUnstatedLine);
    if (!pCount || !ppBodies) return E_INVALIDARG;
    PartReference reference;
    RETURN_IF_FAILED(OpenPartReference(&reference, site));
    return ReportIfFailed(GetBodyInformation(reference.Get(), pCount, ppBodies), site);
  }
  // A count of 0 clears the list; otherwise the bodies replace it (no
  // document-engine bracket).
  STDMETHODIMP SetIncludeBodies(LONG count, VARIANT bodies) override {
    const ReportSite site = ZQ_SITE(kUnstatedLine);
    if (count != 0) RETURN_IF_FAILED_AT(site, curves::CheckBodyIds(count, bodies));
    PartReference reference;
    RETURN_IF_FAILED(OpenPartReference(&reference, site));
    if (count == 0) return ReportIfFailed(reference->ClearBodies(), site);
    TAG_LIST ids;
    RETURN_IF_FAILED_AT(site, curves::GetBodyIdsFromVariant(count, bodies, &ids));
    return ReportIfFailed(reference->SetBodies(&ids), site);
  }

  STDMETHODIMP get_CopyColors(VARIANT_BOOL* pCopy) override {
    return Include(false, curves::kCopyColours, pCopy, ZQ_SITE(kUnstatedLine));
  }
  // Written only when the source file's colours can be copied; otherwise
  // S_OK with nothing changed.
  STDMETHODIMP put_CopyColors(VARIANT_BOOL copy) override {
    const ReportSite site = ZQ_SITE(kUnstatedLine);
    IUnknown* outer = nullptr;
    RETURN_IF_FAILED_AT(site, GetControllingUnknown(&outer));
    BStr path;
    RETURN_IF_FAILED_AT(site, get_SourceFile(path.put()));
    if (!path.Get() || !*path.Get()) return ReportFailure(E_INVALIDARG, site);
    LONG value = 0, flag1 = 0, flag2 = 0, colourFlag = 0;
    // Its result ends nothing; a failed inspection's flag is not read.
    if (FAILED(host::InspectPartFile(path.Get(), &value, &flag1, &flag2, &colourFlag))) colourFlag = 0;
    if (!colourFlag) return S_OK;
    return ReportIfFailed(GetSetProperty(true, outer, curves::kCopyColours, &copy), site);
  }

 private:
  // The include members' one form: a null output is E_INVALIDARG; the outer
  // object, then GetSetProperty, each failure reported at the member's site.
  HRESULT Include(bool write, LONG bit, VARIANT_BOOL* value, const ReportSite& site) const {
    if (!value) return E_INVALIDARG;
    IUnknown* outer = nullptr;
    RETURN_IF_FAILED_AT(site, GetControllingUnknown(&outer));
    return ReportIfFailed(GetSetProperty(write, outer, bit, value), site);
  }
  // The outer object, its own interface (a check only) and its part
  // reference, each failure reported at the site.
  HRESULT OpenPartReference(PartReference* reference, const ReportSite& site) const {
    ComPtr<I> construction;
    RETURN_IF_FAILED_AT(site, QueryInternal(&construction));
    return ReportIfFailed(GetPartReferenceObject(OuterUnknown(), reference), site);
  }
};
ZQ_OBJECT_MAP_ENTRY(CDCopyConstruction)
